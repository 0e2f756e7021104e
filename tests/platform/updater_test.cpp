// SPDX-License-Identifier: MIT
// The updater plugin against an update server on this computer: manifests, minisign signatures made by
// minisign itself, streamed downloads and the program file they replace.
#include "platform/context.hpp"
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_host.hpp"
#include "platform/plugins/updater/update_manifest.hpp"

#include "support/fake_app.hpp"
#include "support/update_server.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>

namespace vorlith::platform {
namespace {

namespace fs = std::filesystem;
using testing::Delivery;

// For version texts written in the tests, which must parse.
SemanticVersion version(std::string_view text) {
    return parse_semantic_version(text).value();
}

/// The key id that minisign writes in the comment of a public key file, as 16 hex digits: minisign leaves
/// out its leading zeros.
std::string key_id_of(const fs::path& public_key) {
    // Pads the id to the 16 digits the updater prints: 14 digits get two zeros in front. The min()
    // keeps the unsigned subtraction from wrapping round if there were ever more than 16.
    const std::string text = testing::file_text(public_key);
    const std::string_view marker = "public key ";
    const std::size_t start = text.find(marker) + marker.size();
    const std::string digits = text.substr(start, text.find('\n', start) - start);
    return std::string(16 - std::min<std::size_t>(digits.size(), 16), '0') + digits;
}

TEST(UpdateManifest, OnlyAHigherVersionIsAnUpdate) {
    // Spliced into the manifests below. The signature is only carried along here: reading a
    // manifest takes no key and verifies nothing.
    const std::string package =
        R"("platforms": {"linux-x86_64": {"url": "https://releases.example/v", "signature": "c2ln"}})";
    // `expected` holds the offered version, "none" when there is no update, or the error text.
    struct Case {
        std::string manifest;
        bool loopback_http;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"version": "0.1.3", )" + package + "}", false, "0.1.3"},
        {R"({"version": "0.2.0-beta.1", )" + package + "}", false, "0.2.0-beta.1"},
        {R"({"version": "0.1.2", )" + package + "}", false, "none"},
        {R"({"version": "0.1.2-rc.1", )" + package + "}", false, "none"},
        {R"({"version": "0.1.1", )" + package + "}", false, "none"},
        // A version that is not newer needs no package.
        {R"({"version": "0.1.1", "platforms": {}})", false, "none"},
        {R"({"version": "0.1.3", "platforms": {"windows-x86_64": {"url": "https://a/b", "signature": "c2ln"}}})",
         false, "the update manifest offers no package of version 0.1.3 for linux-x86_64"},
        {R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "https://a/b"}}})", false,
         "the update manifest has no `platforms.linux-x86_64.signature`"},
        {R"({"version": "0.1.3", )", false, "the update manifest is not a JSON object"},
        {R"({"platforms": {}})", false, "the update manifest has no `version`"},
        {R"({"version": "v0.1.3", )" + package + "}", false,
         "the update manifest's version is not a semantic version: \"v0.1.3\""},
        {R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "http://127.0.0.1:9/v", "signature": "c2ln"}}})",
         false, "refusing the update address \"http://127.0.0.1:9/v\": updates come over https only"},
        {R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "http://127.0.0.1:9/v", "signature": "c2ln"}}})",
         true, "0.1.3"},
        {R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "file:///tmp/v", "signature": "c2ln"}}})",
         true, "refusing the update address \"file:///tmp/v\": updates come over https only"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.manifest);
        Result<std::optional<UpdateOffer>> offer =
            read_update_manifest(row.manifest, version("0.1.2"), update_platform, row.loopback_http);
        // Folds the three possible results into one string, so that a single comparison covers
        // them all.
        const std::string outcome = !offer ? offer.error().message : (*offer ? (*offer)->version : "none");
        EXPECT_EQ(outcome, row.expected);
    }
}

/// The updater plugin of a host whose program file lies in a folder of its own, asking the server.
class Updates : public ::testing::Test {
protected:
    void SetUp() override {
        write(program, old_program);
        // Mode 0750, unlike what a newly created file usually gets, so a test can tell whether an
        // installation keeps the program's permissions.
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        package = signing.path() / "vorlith";
        // 300 KiB, large enough for the download to arrive in several pieces.
        std::string bytes(300 * 1024, '\0');
        for (std::size_t index = 0; index < bytes.size(); ++index) {
            // A fixed pattern without randomness: index 0 gives 0 and index 1 gives 2654435761 >>
            // 13 = 324027, whose low byte is 187. Neighbouring bytes differ, so lost or misplaced
            // pieces show in the comparison.
            bytes[index] = static_cast<char>((index * 2654435761U) >> 13);
        }
        write(package, bytes);
        // A copy that each test may change before the host starts.
        definition = context->definition;
        definition.updater.endpoints = {server.origin() + "/latest.json"};
        definition.updater.public_key = testing::public_key_setting(testing::test_update_key("pub"));
        // The test server speaks plain http, which is refused without this setting.
        definition.updater.loopback_http = true;
    }

    static void write(const fs::path& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next line runs. Overwriting an existing file keeps its mode.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    /// Offers version 0.1.3 signed by `signature_file`, serving `bytes` (the package when empty).
    void offer(const std::string& signature_file, std::string bytes = {},
               Delivery delivery = Delivery::WithLength) {
        // An empty `bytes` means the package itself, so this cannot serve an empty download.
        server.set_manifest(server.manifest_for("0.1.3", signature_file));
        server.set_package(bytes.empty() ? testing::file_text(package) : std::move(bytes), delivery);
    }

    // Signs the package file as it is on disk. Other bytes handed to offer() then fail against
    // this signature.
    std::string sign(bool legacy = false) const {
        return testing::minisign(package, testing::test_update_key("key"), legacy);
    }

    void start_host() {
        // Tasks run at once on the calling thread, so the events they cause are recorded in order.
        PluginHostSetup setup{.definition = definition, .app = app, .spawn = [](std::function<void()> task) {
                                  task();
                              }};
        Result<std::unique_ptr<PluginHost>> created =
            PluginHost::create(std::move(setup), {updater_plugin(program)});
        ASSERT_TRUE(created) << created.error().message;
        host = std::move(created).value();
    }

    // Starts the host at the first command, so a test can edit `definition` beforehand. After a
    // later edit the test must reset `host`, or the running one keeps the old settings.
    Reply call(const std::string& command) {
        if (!host) {
            start_host();
        }
        std::promise<Reply> answered;
        host->route(Invocation{"plugin:updater|" + command, json::object(),
                               [&answered](Reply reply) { answered.set_value(reply); }, &app, &app.window},
                    true);
        // Blocks until the command has answered, which also keeps the promise alive for the
        // callback that refers to it.
        return answered.get_future().get();
    }

    /// Checks, then downloads and installs; the error text, or "installed".
    std::string check_and_install() {
        // Stops at a failed check. A check that answers null is a success too, and the download
        // then reports that there is none.
        const Reply checked = call("check");
        if (!checked.ok) {
            return checked.value().get<std::string>();
        }
        const Reply installed = call("download_and_install");
        return installed.ok ? "installed" : installed.value().get<std::string>();
    }

    /// The files in the program's folder besides the program.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            if (entry.path() != program) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    std::vector<json> progress_events() const {
        // Takes the payloads of the updater's own event and keeps their order, which the progress
        // test relies on.
        std::vector<json> events;
        for (const auto& [name, payload] : app.events) {
            if (name == "updater://progress") {
                events.push_back(payload);
            }
        }
        return events;
    }

    const std::string old_program = "#!/bin/sh\necho old\n";
    testing::TempFolder folder;
    testing::TempFolder signing;
    // Needs `folder` initialised before it, so the order of these members matters.
    fs::path program = folder.path() / "vorlith";
    fs::path package;
    testing::UpdateServer server;
    Result<Context> context = generate_context();
    AppDefinition definition;
    vorlith::testing::FakeApp app;
    // Last member, so the host is gone before the server and the app it talks to.
    std::unique_ptr<PluginHost> host;
};

TEST_F(Updates, CheckAnswersTheOfferOrNullAndRefusesPlainHttpInReleaseBuilds) {
    offer(sign());
    const Reply found = call("check");
    ASSERT_TRUE(found.ok) << found.value();
    EXPECT_EQ(found.value(), (json{{"version", "0.1.3"},
                                   {"currentVersion", "0.1.2"},
                                   {"notes", "Fixes"},
                                   {"date", "2026-12-01T10:00:00Z"}}));
    // Offering the running version withdraws the earlier offer: the check answers null, and a
    // download afterwards is refused although 0.1.3 was found before.
    server.set_manifest(server.manifest_for("0.1.2", sign()));
    EXPECT_EQ(call("check").value(), json(nullptr));
    // Nothing is offered any more, so there is nothing to download.
    EXPECT_EQ(call("download").value(), "no update to download: check for one first");
    EXPECT_EQ(call("install").value(), "no downloaded update to install: download it first");

    // The setting below takes effect only in a new host, which the next call() starts.
    host.reset();
    definition.updater.loopback_http = false;
    EXPECT_EQ(call("check").value(), "cannot check for updates: refusing the update address \"" +
                                         server.origin() + "/latest.json\": updates come over https only");
}

TEST_F(Updates, CheckReportsAnUnreachableOrFailingServer) {
    definition.updater.endpoints = {server.origin() + "/missing.json"};
    EXPECT_EQ(call("check").value(), "cannot check for updates: the update server answered HTTP 404");
    host.reset();
    // Nothing is expected to listen on port 1, so the connection fails. Only the start of the
    // message is compared, because the rest depends on the transport.
    definition.updater.endpoints = {"http://127.0.0.1:1/latest.json"};
    const std::string refused = call("check").value().get<std::string>();
    EXPECT_TRUE(refused.starts_with("cannot check for updates: ")) << refused;
}

TEST_F(Updates, OnlyAPackageWhoseSignaturesVerifyIsInstalled) {
    const fs::path other_pub = signing.path() / "other.pub";
    const fs::path other_key = signing.path() / "other.key";
    // Makes a second key pair; -W leaves the secret key without a password, so minisign does not
    // stop to ask for one.
    testing::run_tool({"minisign", "-G", "-W", "-p", other_pub.string(), "-s", other_key.string()});
    const std::string valid = sign();
    std::string flipped = testing::file_text(package);
    // Flips a single bit a third of the way in. The length stays the same, so only the signature
    // can give the change away.
    flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x01);
    std::string edited_comment = valid;
    // Puts a 9 before the time in the trusted comment. The package's own signature still holds;
    // the second signature, which covers the comment, does not.
    edited_comment.replace(edited_comment.find("timestamp:"), 10, "timestamp:9");
    struct Case {
        std::string name;
        std::string signature;
        std::string bytes;
        std::string expected;
    };
    // Empty bytes serve the real package, so in those rows the outcome depends on the signature
    // alone.
    const Case cases[] = {
        {"prehashed ED", valid, {}, "installed"},
        {"legacy Ed", sign(true), {}, "installed"},
        {"one package byte flipped", valid, flipped,
         "the update's signature does not match the downloaded file"},
        {"another key",
         testing::minisign(package, other_key, false),
         {},
         "the update is signed with another key (" + key_id_of(other_pub) +
             ") than this program trusts (A8E82C71B8AFCE41)"},
        {"edited trusted comment",
         edited_comment,
         {},
         "the update signature's trusted comment does not match its signature"},
        {"not a signature file",
         "untrusted comment: x\n",
         {},
         "the update signature is not a minisign signature file"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // An earlier row may have installed the package, so each one starts from the old program.
        write(program, old_program);
        offer(row.signature, row.bytes);
        EXPECT_EQ(check_and_install(), row.expected);
        const bool installed = row.expected == "installed";
        EXPECT_EQ(testing::file_text(program), installed ? testing::file_text(package) : old_program);
        // Neither an installation nor a refusal may leave a temporary file beside the program.
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        struct stat installed_file {};
        ASSERT_EQ(::stat(program.c_str(), &installed_file), 0);
        // The mask drops the file type bits. 0750 is the mode from SetUp, so an installed package
        // must take over the old program's permissions.
        EXPECT_EQ(installed_file.st_mode & 0777, 0750U);
    }
}

TEST_F(Updates, AMalformedKeySettingInstallsNothing) {
    definition.updater.public_key = "not a key";
    offer(sign());
    EXPECT_EQ(check_and_install(), "the update public key is not Base64 text");
    // Valid Base64 this time, but of a signature file, so the key gets past the first check and
    // fails at the next one.
    definition.updater.public_key = testing::base64_of(sign());
    host.reset();
    EXPECT_EQ(check_and_install(),
              "the update public key is not a minisign public-key file (a comment line and a key line)");
    EXPECT_EQ(testing::file_text(program), old_program);
}

TEST_F(Updates, ProgressChunksAddUpToThePackageWithOrWithoutALength) {
    const std::size_t size = testing::file_text(package).size();
    for (const Delivery delivery : {Delivery::WithLength, Delivery::WithoutLength}) {
        SCOPED_TRACE(delivery == Delivery::WithLength ? "with Content-Length" : "chunked");
        app.events.clear();
        write(program, old_program);
        offer(sign(), {}, delivery);
        ASSERT_EQ(check_and_install(), "installed");
        const std::vector<json> events = progress_events();
        ASSERT_GE(events.size(), 3U);
        EXPECT_EQ(events.front()["event"], "Started");
        // Without a Content-Length the data is an empty object: the field is left out, not set to
        // null or 0.
        const json length = delivery == Delivery::WithLength ? json{{"contentLength", size}} : json::object();
        EXPECT_EQ(events.front()["data"], length);
        EXPECT_EQ(events.back(), (json{{"event", "Finished"}}));
        std::size_t received = 0;
        // Skips Started at the front and Finished at the back. Writing index + 1 < size() avoids
        // the wrap that size() - 1 would have on an empty list.
        for (std::size_t index = 1; index + 1 < events.size(); ++index) {
            EXPECT_EQ(events[index]["event"], "Progress");
            received += events[index]["data"]["chunkLength"].get<std::size_t>();
        }
        EXPECT_EQ(received, size);
        // More than four events means at least three Progress pieces between Started and Finished.
        EXPECT_GT(events.size(), 4U) << "the package arrives in several pieces";
    }
}

// The signature is valid and the first half arrives, so this is about cleaning up: the partial
// file must go, the program must stay and Finished must not be announced.
TEST_F(Updates, AConnectionCutHalfWayLeavesTheProgramAndNoTemporaryFile) {
    offer(sign(), {}, Delivery::CutHalfWay);
    const std::string error = check_and_install();
    EXPECT_TRUE(error.starts_with("the update download broke off")) << error;
    EXPECT_EQ(testing::file_text(program), old_program);
    EXPECT_TRUE(leftovers().empty());
    for (const json& event : progress_events()) {
        EXPECT_NE(event["event"], "Finished");
    }
}

// Runs the two steps apart. After the download the program is still the old one and one temporary
// file waits in its folder; installing replaces the program and uses that file up.
TEST_F(Updates, ADownloadWaitsBesideTheProgramUntilInstalled) {
    offer(sign());
    ASSERT_TRUE(call("check").ok);
    const Reply downloaded = call("download");
    ASSERT_TRUE(downloaded.ok) << downloaded.value();
    EXPECT_EQ(testing::file_text(program), old_program);
    ASSERT_EQ(leftovers().size(), 1U);
    EXPECT_TRUE(leftovers().front().starts_with(".vorlith.update-")) << leftovers().front();
    const Reply installed = call("install");
    ASSERT_TRUE(installed.ok) << installed.value();
    EXPECT_EQ(testing::file_text(program), testing::file_text(package));
    EXPECT_TRUE(leftovers().empty());
}

} // namespace
} // namespace vorlith::platform
