// SPDX-License-Identifier: MIT
// The framework's plugin commands behind the real permission table and scopes of the definition.
#include "platform/context.hpp"
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_host.hpp"
#include "platform/plugins/webview_plugin.hpp"

#include "support/fake_app.hpp"
#include "support/process.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>

namespace vorlith::platform {
namespace {

namespace fs = std::filesystem;

/// Dialogs that answer from a list the test fills, and remember what they were asked.
class ScriptedDialogs final : public DialogHost {
public:
    // Answers before returning, with the list at the front of the queue. A test must queue one
    // list for each picker that reaches this host, because front() on an empty deque is undefined
    // behaviour.
    void pick(const FileDialogRequest& request,
              std::function<void(Result<std::vector<std::string>>)> done) override {
        picked.push_back(request);
        std::vector<std::string> paths = std::move(paths_to_pick.front());
        paths_to_pick.pop_front();
        done(std::move(paths));
    }
    // Gives the same `answer` to each question, so a test sets it before calling the command.
    void ask(const MessageRequest& request, std::function<void(Result<bool>)> done) override {
        asked.push_back(request);
        done(answer);
    }

    // One entry per picker, in the order the pickers open. An empty inner list stands for a picker
    // the user cancelled.
    std::deque<std::vector<std::string>> paths_to_pick;
    bool answer = true;
    std::vector<FileDialogRequest> picked;
    std::vector<MessageRequest> asked;
};

// Runs commands through a real PluginHost whose outward effects (dialogs, opened URLs, spell
// checking, the application itself) land in members the tests can read. SetUp builds the host
// after the temporary home and its environment variables are in place.
class Plugins : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test runs in a process of its own: the folders of this user are the test's.
        setenv("HOME", home.path().c_str(), 1);
        // Set explicitly, because values inherited from the developer's session would take
        // precedence over the defaults below HOME.
        setenv("XDG_DATA_HOME", (home.path() / ".local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
        // Only the folders are made here. An ofstream does not create missing parents, so tests
        // that write into Documents, Desktop or .config rely on these three.
        fs::create_directories(documents);
        fs::create_directories(home.path() / "Desktop");
        fs::create_directories(home.path() / ".config");
        // The same place that XDG_DATA_HOME and the identifier lead to, so path answers and scope
        // checks can be compared with app.data_dir.
        app.data_dir = home.path() / ".local/share" / context->definition.identifier;
        // The opener records its argument and reports success, so no browser or file manager
        // starts. Tasks handed to spawn run at once on the calling thread, so their effects are in
        // place when spawn returns.
        PluginHostSetup setup{
            .definition = context->definition,
            .app = app,
            .dialogs = &dialogs,
            .opener =
                [this](const std::string& url) {
                    opened.push_back(url);
                    return Result<void>();
                },
            .spawn = [](std::function<void()> task) { task(); },
        };
        Result<std::unique_ptr<PluginHost>> created = PluginHost::create(
            std::move(setup),
            {opener_plugin(), dialog_plugin(), fs_plugin(), deep_link_plugin(), process_plugin(),
             store_plugin(),
             webview_plugin([this](const std::optional<std::string>& d) { spell_checking.push_back(d); })});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null host.
        ASSERT_TRUE(created) << created.error().message;
        host = std::move(created).value();
    }

    /// Calls "plugin:{key}" from the window "main" on our own page.
    Reply call(const std::string& key, const json& args, WindowHandle* window = nullptr,
               bool own_page = true) {
        // get() below blocks until the reply callback has run, on whichever thread that is. This
        // also keeps the promise alive for the callback, which holds it by reference. A command
        // that never replied would hang the test, and a second reply would make set_value throw.
        std::promise<Reply> answered;
        host->route(Invocation{"plugin:" + key, args, [&answered](Reply reply) { answered.set_value(reply); },
                               &app, window != nullptr ? window : &app.window},
                    own_page);
        return answered.get_future().get();
    }

    // Calls a command that should succeed and returns its answer. It uses EXPECT because
    // GoogleTest's ASSERT macros work only in functions returning void, so after a failure the
    // test goes on with the error value.
    json value(const std::string& key, const json& args) {
        const Reply reply = call(key, args);
        EXPECT_TRUE(reply.ok) << key << ": " << reply.value();
        return reply.value();
    }

    // Calls a command that should fail and returns its error text. An answer that is not a string
    // is dumped as JSON, so the caller's comparison fails with readable text instead of an
    // exception from get().
    std::string error(const std::string& key, const json& args) {
        const Reply reply = call(key, args);
        EXPECT_FALSE(reply.ok) << key << " answered " << reply.value();
        return reply.value().is_string() ? reply.value().get<std::string>() : reply.value().dump();
    }

    // The refusal quotes the path as the caller spelled it. Tests with ".." or symbolic links
    // therefore pass the unresolved path here, not the file it leads to.
    static std::string forbidden(const fs::path& path) {
        return "forbidden path \"" + path.string() +
               "\": it lies outside the folders the application may reach";
    }

    testing::TempFolder home;
    // Built from `home`, so it has to stay declared after it: members are initialised in
    // declaration order.
    fs::path documents = home.path() / "Documents";
    Result<Context> context = generate_context();
    vorlith::testing::FakeApp app;
    ScriptedDialogs dialogs;
    // What the opener was handed, in order: URLs from open_url and folders from
    // reveal_item_in_dir.
    std::vector<std::string> opened;
    /// The dictionaries the web view's spell checking was switched to, nothing for off.
    std::vector<std::optional<std::string>> spell_checking;
    // Declared last and so destroyed first, while the dialogs, the app and the vectors its
    // callbacks write to still exist.
    std::unique_ptr<PluginHost> host;
};

// The refusal comes before the arguments are looked at: fs|remove gives the same text with a path
// and with none. It also covers plugins this host does not have, such as shell and http, and
// "store|Load" shows that names are compared with their case.
TEST_F(Plugins, EveryCommandOutsideThePermissionTableIsRefused) {
    const std::pair<const char*, json> refused[] = {
        {"fs|remove", {{"path", (documents / "chapter.md").string()}}},
        {"fs|remove", json::object()},
        {"fs|rename", {{"oldPath", "/a"}, {"newPath", "/b"}}},
        {"fs|copy_file", json::object()},
        {"fs|truncate", json::object()},
        {"shell|execute", {{"program", "sh"}}},
        {"http|fetch", json::object()},
        {"store|Load", {{"path", "auth.json"}}},
    };
    for (const auto& [key, args] : refused) {
        SCOPED_TRACE(key);
        EXPECT_EQ(error(key, args), "plugin:" + std::string(key) + " is not allowed for the window \"main\"");
    }
}

// The check looks at both the window's label and the page's origin. The last call repeats the
// command from "main" on our own page, which shows that the two refusals are not due to the
// command itself.
TEST_F(Plugins, OnlyTheWindowMainOnOurOwnPageMayCallThem) {
    // Shares the fixture's app and differs from the main window in its label, so the label alone
    // must cause the refusal.
    struct OtherWindow final : WindowHandle {
        explicit OtherWindow(AppHandle& app) : m_app(app) {}
        std::string_view label() const override { return "settings"; }
        AppHandle& app() override { return m_app; }
        Result<void> close() override { return {}; }
        void maximize() override {}
        void focus() override {}
        AppHandle& m_app;
    } other(app);
    EXPECT_EQ(call("app|version", json::object(), &other).value(),
              "plugin:app|version is not allowed for the window \"settings\"");
    EXPECT_EQ(call("app|version", json::object(), nullptr, false).value(),
              "plugin:app|version is not allowed for pages outside the application");
    EXPECT_EQ(value("app|version", json::object()), "0.1.2");
}

// Calls each command in the table with no arguments. Many may fail for that reason, so an error is
// accepted as long as it is not the permission refusal.
TEST_F(Plugins, EveryCommandOfThePermissionTablePassesTheCheck) {
    const PermissionTable& table = context->definition.permissions.at("main");
    std::size_t commands = 0;
    for (const auto& [plugin, names] : table) {
        for (const std::string& name : names) {
            SCOPED_TRACE(plugin + "|" + name);
            ++commands;
            const Reply reply = call(plugin + "|" + name, json::object());
            // The error text is read only when the reply failed. A successful answer may be any
            // JSON value, and get<std::string>() would throw on one that is not a string.
            EXPECT_TRUE(reply.ok ||
                        reply.value().get<std::string>().find("is not allowed") == std::string::npos)
                << reply.value();
        }
    }
    // Pins the size of the table, so a command added or removed has to be acknowledged here. It
    // also catches an empty table, for which the loops above would check nothing.
    EXPECT_EQ(commands, 127U);
    // Both names get past the permission check and fail at the lookup, hence a different text from
    // the refusal. The list of plugins in SetUp holds none for menus, and "fs|" has an empty
    // command name.
    EXPECT_EQ(error("menu|new", json::object()), "Command plugin:menu|new not found");
    EXPECT_EQ(error("fs|", json::object()), "Command plugin:fs| not found");
}

// The home folder itself is outside the scope although Documents and Desktop below it are inside,
// so a file directly in home serves as the forbidden target.
TEST_F(Plugins, FileCommandsReachOnlyTheScopeFolders) {
    std::ofstream(documents / "notes.txt") << "in documents";
    std::ofstream(home.path() / "secret.txt") << "in home";
    fs::create_directories(documents / "linked");
    // Both links lie inside Documents but lead out of it, one straight to the file and one through
    // a folder. A check of the path's text alone would let them through.
    fs::create_symlink(home.path() / "secret.txt", documents / "linked" / "secret.txt");
    fs::create_symlink(home.path(), documents / "home");

    EXPECT_EQ(value("fs|read_text_file", {{"path", (documents / "notes.txt").string()}}), "in documents");
    // The same secret reached four ways: directly, through "..", through a linked file and through
    // a linked folder. The last entry is a system file far from home.
    const fs::path refused[] = {
        home.path() / "secret.txt",
        documents / ".." / "secret.txt",
        documents / "linked" / "secret.txt",
        documents / "home" / "secret.txt",
        "/etc/passwd",
    };
    for (const fs::path& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(error("fs|read_text_file", {{"path", path.string()}}), forbidden(path));
        EXPECT_EQ(error("fs|write_file", {{"path", path.string()}, {"data", {65}}}), forbidden(path));
        // Even asking whether a file exists is refused, so the answer reveals nothing about files
        // outside the scope.
        EXPECT_EQ(error("fs|exists", {{"path", path.string()}}), forbidden(path));
    }
    // Reads the file directly, past the plugin, to prove that none of the refused writes above
    // changed it, through the links either.
    std::ifstream untouched(home.path() / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "in home");
    // A relative path gets an error of its own instead of being resolved against the working
    // directory.
    EXPECT_EQ(error("fs|read_text_file", {{"path", "Documents/notes.txt"}}),
              "\"Documents/notes.txt\" is not an absolute path");
    // The fixture makes no "cache" folder in the data folder, so the second path also needs the
    // write to cope with a missing parent. The bytes 104 and 105 are "hi".
    for (const fs::path& allowed : {home.path() / "Desktop/draft.txt", app.data_dir / "cache/a.txt"}) {
        SCOPED_TRACE(allowed);
        EXPECT_EQ(value("fs|write_file", {{"path", allowed.string()}, {"data", {104, 105}}}), nullptr);
        EXPECT_EQ(value("fs|read_file", {{"path", allowed.string()}}), json::array({104, 105}));
    }
}

// The read is refused first and allowed after the dialog, so the user's choice is what widens the
// scope.
TEST_F(Plugins, FilesPickedInADialogJoinTheScope) {
    testing::TempFolder elsewhere;
    std::ofstream(elsewhere.path() / "import.txt") << "imported";
    fs::create_directories(elsewhere.path() / "project/chapters");
    std::ofstream(elsewhere.path() / "project/chapters/one.md") << "# One";
    const fs::path file = elsewhere.path() / "import.txt";
    EXPECT_EQ(error("fs|read_text_file", {{"path", file.string()}}), forbidden(file));

    // Answers for the three pickers below: a file, a folder and a cancelled one. The dialog|open
    // with bad options at the end must fail before it reaches the dialogs, as no fourth list is
    // queued.
    dialogs.paths_to_pick = {{file.string()}, {(elsewhere.path() / "project").string()}, {}};
    // A single choice answers a plain string, not a list of one.
    EXPECT_EQ(value("dialog|open",
                    {{"options",
                      {{"title", "Import"}, {"filters", {{{"name", "Text"}, {"extensions", {"txt"}}}}}}}}),
              file.string());
    EXPECT_EQ(value("fs|read_text_file", {{"path", file.string()}}), "imported");
    EXPECT_EQ(dialogs.picked[0].title, "Import");
    EXPECT_EQ(dialogs.picked[0].filters[0].extensions, std::vector<std::string>{"txt"});

    // With "recursive" the grant covers the whole tree: the file read next lies two levels below
    // the picked folder.
    EXPECT_EQ(value("dialog|open", {{"options", {{"directory", true}, {"recursive", true}}}}),
              (elsewhere.path() / "project").string());
    EXPECT_EQ(value("fs|read_text_file", {{"path", (elsewhere.path() / "project/chapters/one.md").string()}}),
              "# One");
    EXPECT_EQ(value("dialog|save", {{"options", json::object()}}), nullptr)
        << "a cancelled picker answers null";
    EXPECT_TRUE(dialogs.picked[2].save);
    // The error names the argument and then the field inside it, so a page can tell which option
    // was wrong.
    EXPECT_EQ(
        error("dialog|open", {{"options", {{"multiple", "yes"}}}}),
        "invalid args `options` for command `plugin:dialog|open`: `multiple`: invalid type: string \"yes\", "
        "expected a boolean");
}

// The words in the arguments become enum values before the dialog host sees them, and an unknown
// word is refused with the list of accepted ones.
TEST_F(Plugins, MessageBoxesAnswerWhetherTheUserAgreed) {
    dialogs.answer = false;
    EXPECT_EQ(value("dialog|message", {{"message", "Discard changes?"},
                                       {"title", "Vorlith"},
                                       {"kind", "warning"},
                                       {"buttons", "YesNo"}}),
              false);
    // Fatal on purpose: the next lines index asked[0], which must exist.
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.asked[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(error("dialog|message", {{"message", "x"}, {"kind", "fatal"}}),
              "unknown message kind \"fatal\" (expected one of info, warning, error)");
    EXPECT_EQ(error("dialog|message", {{"message", "x"}, {"buttons", "YesNoCancel"}}),
              "unknown message buttons \"YesNoCancel\" (expected one of Ok, OkCancel, YesNo)");
}

TEST_F(Plugins, TheOpenerTakesOnlyItsFourKindsOfUrl) {
    for (const char* url :
         {"mailto:agent@example.com", "tel:+15551234", "http://example.com", "https://example.com/a"}) {
        EXPECT_EQ(value("opener|open_url", {{"url", url}}), nullptr) << url;
    }
    const std::string only = "only URLs matching mailto:*, tel:*, http://*, https://* are opened";
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "dezarira://oauth", "HTTPS://example.com"}) {
        EXPECT_EQ(error("opener|open_url", {{"url", url}}),
                  "not allowed to open \"" + std::string(url) + "\": " + only);
    }
    // The URL alone would be accepted, so it is the "with" argument that causes this error.
    EXPECT_EQ(error("opener|open_url", {{"url", "https://example.com"}, {"with", "firefox"}}),
              "opening a URL with a chosen program is not supported; the system's handler opens it");
    // Exactly the four accepted URLs in order, which shows that no refused one reached the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:agent@example.com", "tel:+15551234",
                                                "http://example.com", "https://example.com/a"}));
}

// The opener receives the folder that holds the item, not the item. Scope, existence and
// absoluteness are each refused with their own text.
TEST_F(Plugins, RevealOpensTheFolderOfAnExistingItemInsideTheScope) {
    fs::create_directories(documents / "Book");
    std::ofstream(documents / "Book/chapter.md") << "text";
    EXPECT_EQ(value("opener|reveal_item_in_dir", {{"path", (documents / "Book/chapter.md").string()}}),
              nullptr);
    // The trailing slash must not count as an empty last component. Revealing "Documents/Book/"
    // opens Documents, whereas a plain parent_path() would give Documents/Book.
    EXPECT_EQ(value("opener|reveal_item_in_dir", {{"path", (documents / "Book/").string()}}), nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{(documents / "Book").string(), documents.string()}));

    std::ofstream(home.path() / "secret.txt") << "text";
    EXPECT_EQ(error("opener|reveal_item_in_dir", {{"path", (home.path() / "secret.txt").string()}}),
              forbidden(home.path() / "secret.txt"));
    EXPECT_EQ(error("opener|reveal_item_in_dir", {{"path", (documents / "../secret.txt").string()}}),
              forbidden(documents / "../secret.txt"));
    // This path lies inside the scope, so the answer may say that the item is missing. The two
    // paths before it get the forbidden text even though their file exists.
    EXPECT_EQ(error("opener|reveal_item_in_dir", {{"path", (documents / "gone.md").string()}}),
              "cannot reveal \"" + (documents / "gone.md").string() + "\": it does not exist");
    EXPECT_EQ(error("opener|reveal_item_in_dir", {{"path", "Book/chapter.md"}}),
              "\"Book/chapter.md\" is not an absolute path");
    // Still the two folders from above: none of the four errors opened anything.
    EXPECT_EQ(opened.size(), 2U);
}

// Follows one file through creation, chunked writing, closing, reading and appending. Each step
// depends on the bytes the earlier ones left.
TEST_F(Plugins, FilesCanBeListedCreatedAndStreamed) {
    // "recursive" creates "a" and "b" in one call. Without it, a folder that already exists is an
    // error, as the next call shows.
    EXPECT_EQ(value("fs|mkdir", {{"path", (documents / "a/b").string()}, {"options", {{"recursive", true}}}}),
              nullptr);
    EXPECT_EQ(error("fs|mkdir", {{"path", (documents / "a").string()}}),
              "cannot create the folder \"" + (documents / "a").string() + "\": it already exists");
    EXPECT_EQ(value("fs|exists", {{"path", (documents / "a/b").string()}}), true);

    const std::string recording = (documents / "a/take.wav").string();
    // The answer is a resource id. The file stays open between commands until resources|close is
    // called with that id.
    const json handle =
        value("fs|open", {{"path", recording}, {"options", {{"write", true}, {"create", true}}}});
    ASSERT_TRUE(handle.is_number());
    EXPECT_EQ(value("fs|write", {{"rid", handle}, {"data", {1, 2, 3}}}), 3);
    EXPECT_EQ(value("fs|write", {{"rid", handle}, {"data", {255}}}), 1);
    // A value above 255 rejects the call and leaves the file as it was: the reads below find 1, 2,
    // 3 and 255 and nothing more.
    EXPECT_EQ(error("fs|write", {{"rid", handle}, {"data", {256}}}),
              "invalid args `data` for command `plugin:fs|write`: invalid byte 256: expected a number from 0 "
              "to 255");
    EXPECT_EQ(value("resources|close", {{"rid", handle}}), nullptr);
    // Closing ends the id's life, so a second close is an error and not a silent success.
    EXPECT_EQ(error("resources|close", {{"rid", handle}}),
              "no open file has the resource id " + handle.dump());

    // Opened without options, a file can be read from its start.
    const json reader = value("fs|open", {{"path", recording}});
    EXPECT_EQ(value("fs|read", {{"rid", reader}, {"len", 3}}), json::array({1, 2, 3}));
    // Each read goes on where the last one stopped. Only one of the four bytes is left, so a
    // request for 10 returns one, and the next returns an empty list, which marks the end of the
    // file.
    EXPECT_EQ(value("fs|read", {{"rid", reader}, {"len", 10}}), json::array({255}));
    EXPECT_EQ(value("fs|read", {{"rid", reader}, {"len", 10}}), json::array());
    EXPECT_EQ(value("resources|close", {{"rid", reader}}), nullptr);

    // Appending puts the 9 behind the four bytes already there, where a write without the option
    // would start the file anew.
    EXPECT_EQ(value("fs|write_file", {{"path", recording}, {"data", {9}}, {"options", {{"append", true}}}}),
              nullptr);
    EXPECT_EQ(value("fs|read_file", {{"path", recording}}), json::array({1, 2, 3, 255, 9}));
    // JSON arrays compare element by element, so the order of the entries matters too: "b" comes
    // before "take.wav".
    EXPECT_EQ(value("fs|read_dir", {{"path", (documents / "a").string()}}), json::parse(R"([
        {"name": "b", "isDirectory": true, "isFile": false, "isSymlink": false},
        {"name": "take.wav", "isDirectory": false, "isFile": true, "isSymlink": false}])"));
    EXPECT_EQ(
        error("fs|write_file",
              {{"path", (documents / "new.txt").string()}, {"data", {1}}, {"options", {{"create", false}}}}),
        "cannot write \"" + (documents / "new.txt").string() + "\": the file does not exist");
}

TEST_F(Plugins, StoresLiveInTheApplicationDataFolder) {
    EXPECT_EQ(value("store|load", {{"path", "auth.json"}}), nullptr);
    // Answers the name for a store that has been loaded and null for one that has not, as the next
    // call shows; it does not load a store itself.
    EXPECT_EQ(value("store|get_store", {{"path", "auth.json"}}), "auth.json");
    EXPECT_EQ(value("store|get_store", {{"path", "other.json"}}), nullptr);
    EXPECT_EQ(value("store|set",
                    {{"path", "auth.json"}, {"key", "user"}, {"value", {{"id", "u1"}, {"email", "a@b"}}}}),
              nullptr);
    // Null is stored as a real value. That is why the delete that follows answers true: the key
    // existed.
    EXPECT_EQ(value("store|set", {{"path", "auth.json"}, {"key", "gone"}, {"value", nullptr}}), nullptr);
    EXPECT_EQ(value("store|delete", {{"path", "auth.json"}, {"key", "gone"}}), true);
    EXPECT_EQ(value("store|save", {{"path", "auth.json"}}), nullptr);
    std::ifstream saved(app.data_dir / "auth.json");
    // Comparing the dumped text checks the key order too: "id" stays before "email", as it was
    // set, where sorted keys would swap them.
    EXPECT_EQ(json::parse(saved).dump(), R"({"user":{"id":"u1","email":"a@b"}})");
    EXPECT_EQ(
        error("store|load", {{"path", "../escape.json"}}),
        "invalid store name: Refused name \"../escape.json\": it must be one plain file name, without \"/\"");
    // Leaving "value" out is an error, unlike passing null, which was accepted above.
    EXPECT_EQ(error("store|set", {{"path", "auth.json"}, {"key", "k"}}),
              "invalid args `value` for command `plugin:store|set`: command plugin:store|set missing "
              "required key value");
}

TEST_F(Plugins, PathsAndFolders) {
    // Written after SetUp built the host, so the folder has to be looked up when the command runs.
    // $HOME in the entry expands to the test's home, and "Texte" is not created, so the answer
    // does not depend on the folder existing.
    std::ofstream(home.path() / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Texte\"\n";
    EXPECT_EQ(value("path|resolve_directory", {{"directory", "Document"}}), (home.path() / "Texte").string());
    EXPECT_EQ(value("path|resolve_directory", {{"directory", "AppData"}, {"path", "logs/"}}),
              (app.data_dir / "logs").string());
    EXPECT_EQ(error("path|resolve_directory", {{"directory", "Download"}}),
              "unknown directory \"Download\" (known: Home, Document, Desktop, AppData, AppLocalData)");
    // These paths do not come from the fixture; the work is on the text. Joining "/a", "b/../c"
    // and "d/" gives "/a/b/../c/d/", which normalizes to "/a/c/d". An empty path becomes ".", and
    // dirname ignores a trailing slash, so "/books/one/" gives "/books".
    const std::tuple<const char*, json, json> cases[] = {
        {"path|join", {{"paths", {"/a", "b/../c", "d/"}}}, "/a/c/d"},
        {"path|normalize", {{"path", "a/./b//c/.."}}, "a/b"},
        {"path|normalize", {{"path", ""}}, "."},
        {"path|dirname", {{"path", "/books/one/chapter.md"}}, "/books/one"},
        {"path|dirname", {{"path", "/books/one/"}}, "/books"},
        {"path|extname", {{"path", "chapter.final.md"}}, "md"},
        {"path|basename", {{"path", "/books/chapter.md"}, {"ext", ".md"}}, "chapter"},
        {"path|basename", {{"path", "/books/chapter.md"}}, "chapter.md"},
        {"path|is_absolute", {{"path", "/books"}}, true},
        {"path|is_absolute", {{"path", "books"}}, false},
    };
    for (const auto& [key, args, expected] : cases) {
        SCOPED_TRACE(std::string(key) + " " + args.dump());
        EXPECT_EQ(value(key, args), expected);
    }
    // A missing parent or extension is an error, not an empty string.
    EXPECT_EQ(error("path|dirname", {{"path", "/"}}), "\"/\" has no parent folder");
    EXPECT_EQ(error("path|extname", {{"path", "README"}}), "\"README\" has no extension");
}

TEST_F(Plugins, EventsEmittedByThePageReachEveryListener) {
    EXPECT_EQ(value("event|emit", {{"event", "deep-link://new-url"}, {"payload", {"dezarira://x"}}}),
              nullptr);
    // Without a payload the listeners still get an event, with null in its place.
    EXPECT_EQ(value("event|emit", {{"event", "menu:save"}}), nullptr);
    ASSERT_EQ(app.events.size(), 2U);
    EXPECT_EQ(app.events[0].second, json::array({"dezarira://x"}));
    EXPECT_EQ(app.events[1].second, nullptr);
    const json first = value("event|listen", {{"event", "app:close-requested"}, {"handler", 4}});
    const json second = value("event|listen", {{"event", "app:close-requested"}, {"handler", 5}});
    // Two listeners on one event need different ids, otherwise unlisten could not remove just one
    // of them.
    EXPECT_NE(first, second);
    EXPECT_EQ(value("event|unlisten", {{"event", "app:close-requested"}, {"eventId", first}}), nullptr);
    // The space and the "!" are both outside the allowed characters.
    EXPECT_EQ(
        error("event|emit", {{"event", "bad name!"}}),
        "invalid event name \"bad name!\": only letters, digits, \"-\", \"/\", \":\" and \"_\" may be used");
}

TEST_F(Plugins, TheAppGroupDescribesTheBuildAndTakesListeners) {
    EXPECT_EQ(value("app|framework_version", json::object()), "0.1.2");
    const json bundle = value("app|bundle_type", json::object());
    // The macro is fixed when the test is compiled. A build without a bundle type must answer
    // null, not an empty string.
    EXPECT_EQ(bundle,
              std::string_view(VORLITH_BUNDLE_TYPE).empty() ? json(nullptr) : json(VORLITH_BUNDLE_TYPE));
    EXPECT_EQ(value("app|register_listener", {{"event", "back-button"}, {"handler", 7}}), nullptr);
    // The listener is removed by the number it was registered with, here 7, passed as "channelId".
    EXPECT_EQ(value("app|remove_listener", {{"event", "back-button"}, {"channelId", 7}}), nullptr);
    EXPECT_EQ(
        error("app|register_listener", {{"event", "no spaces"}, {"handler", 7}}),
        "invalid event name \"no spaces\": only letters, digits, \"-\", \"/\", \":\" and \"_\" may be used");
}

TEST_F(Plugins, SpellCheckingTakesTheDictionaryOfTheEditingLocale) {
    // Four English regions have a dictionary of their own. Other language tags fall back to en_US,
    // French included, and null switches spell checking off.
    const std::pair<json, std::optional<std::string>> switched[] = {
        {"en-GB", "en_GB"}, {"en-CA", "en_CA"}, {"en-AU", "en_AU"},      {"en-US", "en_US"},
        {"fr-FR", "en_US"}, {"en", "en_US"},    {nullptr, std::nullopt},
    };
    for (const auto& [locale, dictionary] : switched) {
        SCOPED_TRACE(locale.dump());
        // Emptied for each row so that the comparison below demands exactly one switch per call.
        spell_checking.clear();
        EXPECT_EQ(value("webview|set_spell_checking", {{"locale", locale}}), nullptr);
        EXPECT_EQ(spell_checking, (std::vector<std::optional<std::string>>{dictionary}));
    }
    spell_checking.clear();
    // Only the form is wrong in these: empty, an underscore for the hyphen, a missing region, a
    // path and trailing characters. The last two matter because the name is turned into that of a
    // dictionary.
    for (const char* locale : {"", "en_GB", "en-", "../en_GB", "en-GB;rm"}) {
        EXPECT_EQ(error("webview|set_spell_checking", {{"locale", locale}}),
                  fmt::format("the locale \"{}\" is not a language tag such as \"en-GB\"", locale));
    }
    EXPECT_TRUE(error("webview|set_spell_checking", {{"locale", 7}}).starts_with("invalid args `locale`"));
    // No rejected locale reached the callback, so the current dictionary stays as it was.
    EXPECT_TRUE(spell_checking.empty());
}

TEST_F(Plugins, ProcessAndDeepLinks) {
    EXPECT_EQ(value("deep-link|get_current", json::object()), nullptr);
    EXPECT_EQ(value("process|exit", {{"code", 3}}), nullptr);
    // A missing code counts as 0, which is the second entry expected in app.exits. The fake app
    // records the codes, so the test process goes on.
    EXPECT_EQ(value("process|exit", json::object()), nullptr);
    EXPECT_EQ(app.exits, (std::vector<int>{3, 0}));
    EXPECT_EQ(error("process|restart", json::object()), "this host cannot restart the program");
}

} // namespace
} // namespace vorlith::platform
