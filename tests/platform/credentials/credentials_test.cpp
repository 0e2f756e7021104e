// SPDX-License-Identifier: MIT
// Runs through scripts/with-keyring: a private session bus with a real, unlocked gnome-keyring.
#include "platform/credentials/credentials.hpp"

#include "support/keyring.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlith::platform {
namespace {

using testing::folder_listing;
using testing::read_text;
using testing::secret_tool_lookup;
using testing::TempFolder;
using testing::write_text;

// Stores, reads and deletes tokens in a live keyring, first through the direct calls, then through
// the page's plugin commands, and last by moving them out of a JSON store file. `stored` reads a
// key back and turns a failed read into a test failure and nullopt, so nullopt means "no entry"
// only if no failure was recorded with it. The keyring outlives a single test, which is why the
// fixture empties it before each one.
std::optional<std::string> stored(std::string_view key) {
    Result<std::optional<std::string>> secret = read_credential(key);
    EXPECT_TRUE(secret.ok()) << secret.error().message;
    return secret.ok() ? *secret : std::nullopt;
}

class Credentials : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the deletions, so that a run outside the private keyring stops before it
        // can remove a real token. A fatal failure in SetUp also keeps the test body from running.
        if (!testing::private_keyring_ready()) {
            GTEST_FAIL() << "run this test through scripts/with-keyring, never against a real keyring";
        }
        // Deleting a missing entry succeeds, so this loop works on an empty keyring as well as on
        // one an earlier test left filled.
        for (std::string_view key : credential_keys) {
            ASSERT_TRUE(delete_credential(key).ok());
        }
    }
};

TEST_F(Credentials, TokensRoundTripThroughTheSecretService) {
    // The two values differ, so an entry kept under the wrong key would show.
    ASSERT_TRUE(store_credential("auth_token", "session-1").ok());
    ASSERT_TRUE(store_credential("impersonating_admin_token", "admin-1").ok());
    EXPECT_EQ(stored("auth_token"), "session-1");
    EXPECT_EQ(stored("impersonating_admin_token"), "admin-1");
    EXPECT_EQ(secret_tool_lookup("auth_token"), "session-1");

    // Storing under a key that already has an entry replaces the value, and characters outside
    // ASCII come back unchanged.
    ASSERT_TRUE(store_credential("auth_token", "session-2 ünïcode").ok());
    EXPECT_EQ(stored("auth_token"), "session-2 ünïcode");

    ASSERT_TRUE(delete_credential("auth_token").ok());
    EXPECT_EQ(stored("auth_token"), std::nullopt);
    // This helper answers a missing entry with an empty string, where `read_credential` answers
    // nullopt.
    EXPECT_EQ(secret_tool_lookup("auth_token"), "");
    EXPECT_EQ(stored("impersonating_admin_token"), "admin-1");
    EXPECT_TRUE(delete_credential("auth_token").ok()) << "deleting what is not there succeeds";
}

TEST_F(Credentials, RefusesKeysOutsideTheListAndValuesItCannotKeep) {
    // Keys are compared exactly: upper case, a trailing space or an empty key is refused, with the
    // same message from all three operations.
    for (const char* key : {"user_id", "", "AUTH_TOKEN", "auth_token ", "smtp_password"}) {
        SCOPED_TRACE(key);
        const std::string expected =
            "\"" + std::string(key) +
            "\" is not a credential key (allowed: auth_token, impersonating_admin_token)";
        Result<void> set = store_credential(key, "secret");
        ASSERT_FALSE(set.ok());
        EXPECT_EQ(set.error().message, expected);
        Result<std::optional<std::string>> get = read_credential(key);
        ASSERT_FALSE(get.ok());
        EXPECT_EQ(get.error().message, expected);
        Result<void> removed = delete_credential(key);
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.error().message, expected);
    }
    // The explicit length of 5 keeps the NUL and the two letters after it; a view made from the
    // bare literal would end at "ab".
    Result<void> with_nul = store_credential("auth_token", std::string_view("ab\0cd", 5));
    ASSERT_FALSE(with_nul.ok());
    EXPECT_EQ(with_nul.error().message, "The value for auth_token contains a NUL character");
    // The value is refused as a whole; no shortened "ab" is left in the keyring.
    EXPECT_EQ(stored("auth_token"), std::nullopt);
}

TEST_F(Credentials, PluginCommandsAnswerThePage) {
    Result<json> set = credentials_plugin_command("set", {{"key", "auth_token"}, {"value", "page-token"}});
    ASSERT_TRUE(set.ok()) << set.error().message;
    EXPECT_EQ(*set, json(nullptr));
    Result<json> get = credentials_plugin_command("get", {{"key", "auth_token"}});
    ASSERT_TRUE(get.ok()) << get.error().message;
    EXPECT_EQ(*get, json("page-token"));
    ASSERT_TRUE(credentials_plugin_command("delete", {{"key", "auth_token"}}).ok());
    Result<json> gone = credentials_plugin_command("get", {{"key", "auth_token"}});
    ASSERT_TRUE(gone.ok());
    // A token that is not there is null for the page, not an error.
    EXPECT_EQ(*gone, json(nullptr));

    // The rows also fix the order of the checks: an unknown command is reported although its key
    // is missing too. In "missing required key key" the last word is the name of the argument; the
    // `set` row without a value ends in "value" instead.
    const struct {
        const char* name;
        const char* command;
        json args;
        const char* message;
    } refused[] = {
        {"unknown command", "list", json::object(), "Command credentials|list not found"},
        {"no key", "get", json::object(), "command credentials|get missing required key key"},
        {"arguments not an object", "delete", json::array(),
         "command credentials|delete missing required key key"},
        {"key not a string",
         "get",
         {{"key", 3}},
         "invalid args `key` for command `credentials|get`: invalid type: integer `3`, expected a string"},
        {"no value", "set", {{"key", "auth_token"}}, "command credentials|set missing required key value"},
        {"value not a string",
         "set",
         {{"key", "auth_token"}, {"value", nullptr}},
         "invalid args `value` for command `credentials|set`: invalid type: null, expected a string"},
        {"key outside the list",
         "set",
         {{"key", "api_key"}, {"value", "x"}},
         "\"api_key\" is not a credential key (allowed: auth_token, impersonating_admin_token)"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        Result<json> answer = credentials_plugin_command(row.command, row.args);
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().message, row.message);
    }
    // Several refused rows are `set` calls for this key, and none of them may leave an entry
    // behind.
    EXPECT_EQ(stored("auth_token"), std::nullopt);
}

TEST_F(Credentials, TokensInTheStoreFileAreMovedAndDeletedThere) {
    TempFolder folder;
    const auto file = folder / "auth.json";
    write_text(file, R"({"auth_token": "old-session", "user_id": "u1",
        "auth_user": {"id": "u1", "email": "w@example.com", "name": null, "isAdmin": true},
        "impersonating_admin_token": "old-admin", "impersonation_session_id": "s1"})");

    Result<void> moved = move_tokens_out_of_store_file(file);
    ASSERT_TRUE(moved.ok()) << moved.error().message;

    EXPECT_EQ(stored("auth_token"), "old-session");
    EXPECT_EQ(stored("impersonating_admin_token"), "old-admin");
    // Comparing parsed values leaves the whitespace of the rewritten file open, while the other
    // entries, the nested null included, have to survive.
    EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"user_id": "u1",
        "auth_user": {"id": "u1", "email": "w@example.com", "name": null, "isAdmin": true},
        "impersonation_session_id": "s1"})"));
    EXPECT_EQ(folder_listing(folder.path()), "auth.json") << "no temporary file left behind";
}

TEST_F(Credentials, StoreFilesWithoutTokensAreLeftAlone) {
    TempFolder folder;
    const auto missing = folder / "auth.json";
    ASSERT_TRUE(move_tokens_out_of_store_file(missing).ok());
    // `read_text` gives "<missing>" for a file that does not exist, so this shows that the move
    // did not create one.
    EXPECT_EQ(read_text(missing), "<missing>");

    const auto plain = folder / "plain.json";
    const std::string plain_text = R"({"user_id":"u1"})";
    write_text(plain, plain_text);
    ASSERT_TRUE(move_tokens_out_of_store_file(plain).ok());
    // Compared as text: a file without tokens has to stay the same byte for byte.
    EXPECT_EQ(read_text(plain), plain_text);

    const auto broken = folder / "broken.json";
    // Valid JSON that even holds the name of a token, but as an array. It is refused and the file
    // stays as it was.
    write_text(broken, R"(["auth_token", "t"])");
    Result<void> refused = move_tokens_out_of_store_file(broken);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "\"" + broken.string() + "\" does not hold a JSON object");
    EXPECT_EQ(read_text(broken), R"(["auth_token", "t"])");

    const auto empty_token = folder / "empty.json";
    // An empty token is taken out of the file but not stored, so the key reads as absent
    // afterwards.
    write_text(empty_token, R"({"auth_token": "", "user_id": "u1"})");
    ASSERT_TRUE(move_tokens_out_of_store_file(empty_token).ok());
    EXPECT_EQ(json::parse(read_text(empty_token)), json::parse(R"({"user_id": "u1"})"));
    EXPECT_EQ(stored("auth_token"), std::nullopt);
}

} // namespace
} // namespace vorlith::platform
