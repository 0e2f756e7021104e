// SPDX-License-Identifier: MIT
#include "utils/key_value_store.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;

TEST(KeyValueStores, SaveWritesPrettyJsonInInsertionOrderAndLoadReadsItBack) {
    TempFolder folder;
    {
        KeyValueStores stores(folder.path());
        ASSERT_TRUE(stores.set("auth.json", "zeta", json{{"name", "Ann"}, {"id", 7}}));
        ASSERT_TRUE(stores.set("auth.json", "alpha", json::array({1, "two", nullptr})));
        ASSERT_TRUE(stores.set("auth.json", "zeta", "replaced"));
        EXPECT_EQ(read_text(folder / "auth.json"), "<missing>") << "nothing is written before save";
        ASSERT_TRUE(stores.save("auth.json"));
    }
    EXPECT_EQ(read_text(folder / "auth.json"),
              "{\n  \"zeta\": \"replaced\",\n  \"alpha\": [\n    1,\n    \"two\",\n"
              "    null\n  ]\n}");
    KeyValueStores stores(folder.path());
    EXPECT_EQ(*stores.keys("auth.json"), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(*stores.get("auth.json", "alpha"), json::array({1, "two", nullptr}));
    EXPECT_EQ(*stores.get("auth.json", "missing"), nullptr);
    EXPECT_EQ(*stores.entries("auth.json"),
              json::parse(R"([["zeta", "replaced"], ["alpha", [1, "two", null]]])"));
    EXPECT_EQ(*stores.length("auth.json"), 2U);
    EXPECT_TRUE(*stores.remove("auth.json", "zeta"));
    EXPECT_FALSE(*stores.remove("auth.json", "zeta"));
    EXPECT_FALSE(*stores.has("auth.json", "zeta"));
    ASSERT_TRUE(stores.reload("auth.json"));
    EXPECT_TRUE(*stores.has("auth.json", "zeta")) << "reload drops what was not saved";
}

TEST(KeyValueStores, AMissingFileIsAnEmptyStore) {
    TempFolder folder;
    KeyValueStores stores(folder / "not-yet");
    EXPECT_FALSE(stores.is_loaded("email_config.json"));
    ASSERT_TRUE(stores.load("email_config.json"));
    EXPECT_TRUE(stores.is_loaded("email_config.json"));
    EXPECT_EQ(*stores.values("email_config.json"), json::array());
    ASSERT_TRUE(stores.save("email_config.json"));
    EXPECT_EQ(read_text(folder / "not-yet/email_config.json"), "{}");
}

TEST(KeyValueStores, ACorruptFileIsAnErrorAndIsNeverOverwritten) {
    const std::pair<const char*, const char*> corrupt[] = {
        {"{\"token\": \"abc\"", "it is not valid JSON"},
        {"[1, 2]", "it does not hold a JSON object"},
    };
    for (const auto& [content, reason] : corrupt) {
        SCOPED_TRACE(content);
        TempFolder folder;
        write_text(folder / "auth.json", content);
        KeyValueStores stores(folder.path());
        const std::string expected =
            "cannot load the store \"" + (folder / "auth.json").string() + "\": " + std::string(reason);
        EXPECT_EQ(stores.load("auth.json").error().message, expected);
        EXPECT_EQ(stores.set("auth.json", "k", 1).error().message, expected);
        EXPECT_EQ(stores.clear("auth.json").error().message, expected);
        EXPECT_EQ(stores.save("auth.json").error().message, expected);
        EXPECT_FALSE(stores.is_loaded("auth.json"));
        EXPECT_EQ(read_text(folder / "auth.json"), content);
    }
}

TEST(KeyValueStores, StoreNamesArePlainFileNames) {
    TempFolder folder;
    KeyValueStores stores(folder / "data");
    for (const char* name : {"../auth.json", "sub/auth.json", "/etc/passwd", "", ".."}) {
        SCOPED_TRACE(name);
        const Result<void> refused = stores.set(name, "k", 1);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().message.starts_with("invalid store name: Refused name"))
            << refused.error().message;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "auth.json"));
}

} // namespace
} // namespace vorlith
