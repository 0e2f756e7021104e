// SPDX-License-Identifier: MIT
// Runs through scripts/with-keyring (a real, private Secret Service), except `NoSecretService`, which runs
// with the session bus aimed at nothing.
#include "app/command_families.hpp"
#include "app/shared_states.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/fake_app.hpp"
#include "support/keyring.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using testing::read_text;
using testing::secret_tool;
using testing::secret_tool_lookup;
using testing::TempFolder;
using testing::write_text;

/// A legacy file's text with `password` and `from_name` as given.
std::string legacy_text(const std::string& password, const std::string& from_name = "Ann Writer") {
    // The keys stand in the order in which the commands must answer them, since one test compares
    // dumped text and not just values.
    return json{{"smtp_server", "legacy.example.com"},
                {"smtp_port", 465},
                {"username", "ann"},
                {"password", password},
                {"from_email", "ann@example.com"},
                {"from_name", from_name}}
        .dump(2);
}

// Parsing the legacy text keeps files and command arguments built from the same six values, so a
// migrated file can be compared directly with this record.
json config_with(const std::string& password, const std::string& from_name = "Ann Writer") {
    return json::parse(legacy_text(password, from_name));
}

/// A record with the password `password` where `key` holds `value` instead.
json config_where(const std::string& password, const std::string& key, json value) {
    // `key` may also be "password", in which case the value replaces the password argument; the
    // mistyped rows use this to pass a number there.
    json config = config_with(password);
    config[key] = std::move(value);
    return config;
}

/// A record with the password `password` that lacks `key`.
json config_without(const std::string& password, const std::string& key) {
    json config = config_with(password);
    config.erase(key);
    return config;
}

/// The commands under a fake application whose data folder and project sit in one temporary "home".
class EmailSettings : public ::testing::Test {
protected:
    // The folder is only named here, not created, so a test can tell from its existence whether a
    // command wrote anything. Derived fixtures call this after their own checks of the
    // environment.
    void SetUp() override {
        m_app.data_dir = m_home / "data" / "app";
        m_app.provide(m_passwords);
    }

    Reply call(std::string_view name, const json& args) { return m_dispatcher.call(name, args, &m_app); }

    Reply get(const std::string& project) { return call("get_email_config", {{"projectPath", project}}); }

    Reply save(const std::string& project, const json& config) {
        return call("save_email_config", {{"projectPath", project}, {"config", config}});
    }

    std::string project() const { return (m_home / "book").string(); }
    std::filesystem::path legacy_file() const {
        return m_home / "book" / ".manuscript" / "email_config.json";
    }
    // The path follows the application's data folder and does not depend on the project, so
    // projects share one stored record. It is meaningful only once SetUp has run.
    std::filesystem::path store_file() const { return m_app.data_dir / "email_config.json"; }

    /// The files under the home that hold `secret` in the clear.
    std::vector<std::string> clear_text_holders(const std::string& secret) const {
        // This looks for the raw bytes of the secret. A password that JSON has to escape would be
        // missed in a file, which is why the test secrets are made of letters and hyphens.
        std::vector<std::string> holders;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.path())) {
            if (entry.is_regular_file() && read_text(entry.path()).find(secret) != std::string::npos) {
                holders.push_back(entry.path().string());
            }
        }
        return holders;
    }

    TempFolder m_home;
    testing::FakeApp m_app;
    // These are the platform's real functions and not fakes, so what the tests store lands in the
    // Secret Service of the current session bus. That is why the derived fixtures check the bus
    // before they go on.
    SmtpPasswordStore m_passwords{.read = platform::read_smtp_password,
                                  .write = platform::store_smtp_password};
    Runtime m_runtime{1, 1};
    // The dispatcher is built from m_runtime, and members are initialised in declaration order, so
    // it has to stay below it.
    Dispatcher m_dispatcher{command_families(), m_runtime, diagnostics_sink()};
};

// Adds a guard and a clean start for tests that really store passwords. A fatal failure in SetUp
// returns at once and googletest then skips the test body, so without the private keyring neither
// the clearing nor a test touches anything. The password is cleared before each test because the
// keyring, unlike the temporary home, outlives a single test.
class KeyringSettings : public EmailSettings {
protected:
    void SetUp() override {
        if (!testing::private_keyring_ready()) {
            GTEST_FAIL() << "run this test through scripts/with-keyring, never against a real keyring";
        }
        secret_tool("clear", std::string(platform::smtp_password_key));
        EmailSettings::SetUp();
    }
};

// Having no settings is a successful null answer, not an error, and merely asking must not create
// the data folder.
TEST_F(KeyringSettings, NothingStoredAnswersNullAndWritesNothing) {
    const Reply reply = get(project());
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    EXPECT_EQ(reply.value(), json(nullptr));
    EXPECT_FALSE(std::filesystem::exists(m_app.data_dir));
}

// Follows a migration from start to end: the first read answers from the legacy file, puts the
// password in the keyring and the other fields in the store file, and deletes the original. The
// second read then has only the two stores to draw on.
TEST_F(KeyringSettings, LegacyFileIsMovedIntoTheStoresAndDeleted) {
    write_text(legacy_file(), legacy_text("legacy-secret"));
    const Reply first = get(project());
    ASSERT_TRUE(first.ok) << first.value().dump();
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(first.value().dump(), config_with("legacy-secret").dump()) << "the keys in record order";

    EXPECT_FALSE(std::filesystem::exists(legacy_file()));
    EXPECT_EQ(secret_tool_lookup("smtp_password"), "legacy-secret");
    json stored_record = config_with("legacy-secret");
    stored_record.erase("password");
    EXPECT_EQ(json::parse(read_text(store_file())).at("smtp").dump(), stored_record.dump());

    // With the legacy file gone, an equal answer shows that the record and the password are put
    // together again from their separate places.
    const Reply second = get(project());
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.value(), first.value());
    EXPECT_EQ(clear_text_holders("legacy-secret"), std::vector<std::string>());
}

TEST_F(KeyringSettings, StoredRecordWinsAndALegacyFileBesideItLosesItsPassword) {
    json saved = config_with("store-secret");
    saved["smtp_server"] = "store.example.com";
    // This is saved under a different project path, yet the read for `project()` below must answer
    // it, because the stored record is shared between projects.
    ASSERT_TRUE(save((m_home / "other").string(), saved).ok);
    write_text(legacy_file(), legacy_text("legacy-secret"));

    const Reply reply = get(project());
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    EXPECT_EQ(reply.value(), saved);
    // The password key stays and only its value is replaced. Removing the key would leave a file
    // that lacks a field, and such files are refused when read.
    EXPECT_EQ(json::parse(read_text(legacy_file())), config_with("")) << "still a whole record";
    EXPECT_EQ(clear_text_holders("legacy-secret"), std::vector<std::string>());
    EXPECT_EQ(clear_text_holders("store-secret"), std::vector<std::string>());

    // Reading only cleaned the legacy file; a save for the same project goes further and deletes
    // it.
    ASSERT_TRUE(save(project(), saved).ok);
    EXPECT_FALSE(std::filesystem::exists(legacy_file())) << "saving for the project deletes its file";
}

// Covers a store file that still holds its password inside the record: one read must answer the
// password, move it to the keyring and rewrite the file.
TEST_F(KeyringSettings, OlderRecordWithItsPasswordIsAnsweredAndCleaned) {
    json older = config_with("old-secret");
    // The two unknown keys are treated differently. This one sits inside the record and must not
    // appear in the answer, while "other", beside the record, must survive the rewrite of the
    // file.
    older["extra"] = true;
    write_text(store_file(), json{{"smtp", older}, {"other", 1}}.dump());

    const Reply reply = get(project());
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    EXPECT_EQ(reply.value(), config_with("old-secret"));
    const json file = json::parse(read_text(store_file()));
    EXPECT_FALSE(file.at("smtp").contains("password"));
    EXPECT_EQ(file.at("other"), 1);
    EXPECT_EQ(secret_tool_lookup("smtp_password"), "old-secret");
    EXPECT_EQ(clear_text_holders("old-secret"), std::vector<std::string>());
}

// The second save must replace both halves of the first, the keyring entry and the record, and it
// succeeds with null. The name must come back just as it was saved.
TEST_F(KeyringSettings, SaveReplacesThePasswordAndKeepsAnEmptyName) {
    ASSERT_TRUE(save(project(), config_with("first-secret")).ok);
    const Reply saved = save(project(), config_with("second-secret", ""));
    ASSERT_TRUE(saved.ok) << saved.value().dump();
    EXPECT_EQ(saved.value(), json(nullptr));
    const Reply reply = get(project());
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.value(), config_with("second-secret", ""));
    EXPECT_EQ(secret_tool_lookup("smtp_password"), "second-secret");
    EXPECT_EQ(clear_text_holders("second-secret"), std::vector<std::string>());
}

TEST_F(KeyringSettings, MistypedConfigIsRefusedBeforeAnythingIsStored) {
    const std::string prefix = "invalid args `config` for command `save_email_config`: ";
    // Each row breaks one rule of the record. For example, 70000 is above 65535, the largest value
    // a u16 can hold, and the array is refused for its length. The port's value may be repeated in
    // the message, but a password of the wrong type may be described only by its type.
    const struct {
        const char* name;
        json config;
        std::string reason;
    } rows[] = {
        {"port above u16", config_where("arg-secret", "smtp_port", 70000),
         "invalid value: integer `70000`, expected u16"},
        {"port null", config_where("arg-secret", "smtp_port", nullptr), "invalid type: null, expected u16"},
        {"password not a text", config_where("", "password", 918273645),
         "invalid type: integer, expected a string"},
        {"missing name", config_without("arg-secret", "from_name"), "missing field `from_name`"},
        {"not a record", json::array({1}), "invalid length 1, expected struct EmailConfig with 6 elements"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Reply reply = save(project(), row.config);
        ASSERT_FALSE(reply.ok);
        const std::string message = reply.value().get<std::string>();
        // Only the start of the message is compared, so it may go on after the reason. If it is
        // shorter than expected, substr returns what there is and the comparison fails.
        EXPECT_EQ(message.substr(0, prefix.size() + row.reason.size()), prefix + row.reason) << message;
        EXPECT_EQ(message.find("918273645"), std::string::npos) << "the password is never echoed";
    }
    // The rows share one home and one keyring, so this single check after the loop covers them
    // all: a refused record may leave neither half behind.
    EXPECT_FALSE(std::filesystem::exists(store_file()));
    EXPECT_EQ(secret_tool_lookup("smtp_password"), "");
}

// A legacy file that cannot be parsed must not be migrated, cleaned or deleted, since it may be
// the user's only copy. The error says what is wrong without quoting the password.
TEST_F(KeyringSettings, UnreadableLegacyFilesAnswerTheirFaultAndStay) {
    const std::string complete = legacy_text("kept-secret");
    const std::string duplicated = R"({"smtp_server": "a", "smtp_port": 25, "username": "u", "username": "v",
        "password": "kept-secret", "from_email": "a@b.c", "from_name": ""})";
    // The expected answers stop just before a position number, so the exact column, or the line
    // for the cut file, is not fixed.
    const struct {
        const char* name;
        std::string text;
        std::string answer;
    } rows[] = {
        {"no from_name", config_without("kept-secret", "from_name").dump(),
         "Failed to parse email config: missing field `from_name` at line 1 column"},
        {"duplicated key", duplicated,
         "Failed to parse email config: duplicate field `username` at line 1 column"},
        {"cut inside the password", complete.substr(0, complete.find("kept-secret") + 6),
         "Failed to parse email config: syntax error while parsing value - invalid string: missing closing "
         "quote at line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write_text(legacy_file(), row.text);
        const Reply reply = get(project());
        ASSERT_FALSE(reply.ok);
        const std::string message = reply.value().get<std::string>();
        EXPECT_EQ(message.substr(0, row.answer.size()), row.answer) << message;
        // The search is for "kept-" because the cut text ends in "kept-s": an error quoting the
        // last token read would leak that piece without containing the whole secret.
        EXPECT_EQ(message.find("kept-"), std::string::npos) << message;
        EXPECT_EQ(read_text(legacy_file()), row.text) << "the file is kept as it was";
    }
    EXPECT_FALSE(std::filesystem::exists(store_file()));

    // A folder now takes the place of the file. The path exists but cannot be read as a file, and
    // this must be reported as an error, not answered with null as if there were no legacy file.
    std::filesystem::remove(legacy_file());
    std::filesystem::create_directories(legacy_file());
    const Reply folder = get(project());
    ASSERT_FALSE(folder.ok);
    EXPECT_EQ(folder.value(), "cannot read \"" + legacy_file().string() + "\": Is a directory");
}

/// Run with DBUS_SESSION_BUS_ADDRESS aimed at a socket that does not exist.
class NoSecretService : public EmailSettings {
protected:
    // The bus address must match exactly, so a run by mistake in an ordinary session fails here
    // before the test can save anything to a real keyring.
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (bus == nullptr || std::string(bus) != "unix:path=/nonexistent/vorlith-bus") {
            GTEST_FAIL() << "run this test with the session bus aimed at nothing";
        }
        EmailSettings::SetUp();
    }
};

TEST_F(NoSecretService, BothCommandsFailAndLeaveTheStoreFile) {
    // The stored record is complete except for its password, so the read has to turn to the
    // keyring and cannot answer from the file alone.
    const std::string store_text = json{{"smtp", config_without("", "password")}}.dump();
    write_text(store_file(), store_text);
    const std::string prefix = "Failed to open credential store: ";
    // Both commands run, the read first, while the list is being built and before the loop body
    // starts. The file check in the first round therefore already sees what the save left behind.
    for (const Reply& reply : {get(project()), save(project(), config_with("unsaved-secret"))}) {
        ASSERT_FALSE(reply.ok);
        EXPECT_EQ(reply.value().get<std::string>().substr(0, prefix.size()), prefix) << reply.value().dump();
        EXPECT_EQ(read_text(store_file()), store_text);
    }
    // A save that cannot reach the keyring must not fall back on writing the password to a file.
    EXPECT_EQ(clear_text_holders("unsaved-secret"), std::vector<std::string>());
}

} // namespace
} // namespace vorlith
