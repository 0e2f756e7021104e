// SPDX-License-Identifier: MIT
#include "core/identity.hpp"
#include "platform/context.hpp"
#include "platform/definition.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

namespace vorlith::platform {
namespace {

// Checks that the application definition is read into the expected values and that a broken one is
// refused with the name of the field at fault. The first test looks at the definition embedded in
// the program. The tests for broken input start from the text at the path in `VORLITH_DEFINITION`,
// which `definition_text` reads whole, and change one thing at a time. A file that cannot be
// opened gives an empty text here. The last test covers the version parser alone.
std::string definition_text() {
    std::ifstream stream(VORLITH_DEFINITION);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// 32 by 32 pixels of four bytes make 4096 bytes, the size the definition asks for. The fill value
// plays no part in the tests.
std::vector<std::uint8_t> icon() {
    return std::vector<std::uint8_t>(32 * 32 * 4, 0x7f);
}

TEST(Definition, EmbeddedDefinitionDescribesTheApplication) {
    Result<Context> context = generate_context();
    ASSERT_TRUE(context) << context.error().message;
    const AppDefinition& definition = context->definition;
    EXPECT_EQ(definition.product_name, "Vorlith");
    EXPECT_EQ(definition.version_text, "0.1.2");
    EXPECT_EQ(definition.version.minor, 1U);
    EXPECT_EQ(definition.version.patch, 2U);
    // The logger and crash reports name the data folder by the same identifier.
    EXPECT_EQ(definition.identifier, application_identifier);
    EXPECT_EQ(definition.version_text, application_version);
    EXPECT_EQ(definition.package_name, "morvex-ai");
    EXPECT_EQ(definition.description, "Vorlith — Novel Writing Software");
    EXPECT_EQ(definition.icon_rgba.size(), 4096U);

    ASSERT_EQ(definition.windows.size(), 1U);
    const WindowDefinition& main = definition.windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.url, "index.html");
    EXPECT_EQ(main.title, "Vorlith — Novel Writing Software");
    // The order is width, height, minimum width, minimum height. Comparing them as one list prints
    // all four when one differs.
    EXPECT_EQ(std::vector<int>({main.width, main.height, main.min_width, main.min_height}),
              std::vector<int>({1400, 900, 1000, 700}));
    EXPECT_TRUE(main.resizable && main.closable && main.decorations && main.visible && main.focus);
    EXPECT_FALSE(main.fullscreen || main.maximized || main.always_on_top || main.skip_taskbar ||
                 main.incognito);

    // The policy is a list of pairs, so its order can be checked. That order also gives the
    // indexes used below their meaning: 2 is `style-src` and 5 is `media-src`.
    std::vector<std::string> directives;
    for (const auto& [directive, sources] : definition.csp) {
        directives.push_back(directive);
    }
    EXPECT_EQ(directives,
              std::vector<std::string>({"default-src", "script-src", "style-src", "font-src", "img-src",
                                        "media-src", "worker-src", "connect-src", "object-src", "base-uri"}));
    EXPECT_EQ(definition.csp[2].second, std::vector<std::string>({"'self'", "'unsafe-inline'"}));
    // The service's media (images, narrations, clips) may be shown, played and fetched under both policies.
    for (const ContentPolicy* policy : {&definition.csp, &definition.dev_csp}) {
        for (const auto& [directive, sources] : *policy) {
            if (directive == "img-src" || directive == "media-src" || directive == "connect-src") {
                // Exactly one: 0 would mean the host is missing from the list, 2 that it was
                // entered twice.
                EXPECT_EQ(std::count(sources.begin(), sources.end(), VORLITH_MEDIA_HOST), 1) << directive;
            }
        }
    }
    EXPECT_EQ(definition.csp[5].second,
              std::vector<std::string>({"'self'", "blob:", "data:", VORLITH_MEDIA_HOST}));

    const std::vector<std::string> folders = {"$APPDATA/**", "$APPLOCALDATA/**",   "$DOCUMENT/**",
                                              "$DESKTOP/**", "$HOME/Documents/**", "$HOME/Desktop/**"};
    // The asset scope and the file system scope are separate fields that have to allow the same
    // folders.
    EXPECT_EQ(definition.asset_scope.allow, folders);
    EXPECT_EQ(definition.fs_scope.allow, folders);
    EXPECT_TRUE(definition.fs_scope.deny.empty());
    EXPECT_EQ(definition.opener_scope.allow,
              std::vector<std::string>({"mailto:*", "tel:*", "http://*", "https://*"}));
    EXPECT_EQ(definition.deep_link_schemes, std::vector<std::string>({"dezarira"}));
    EXPECT_FALSE(definition.updater.dialog);
    ASSERT_EQ(definition.updater.endpoints.size(), 1U);
    // Only the end of the address is fixed, so its host can change without touching this test.
    EXPECT_TRUE(definition.updater.endpoints[0].ends_with("/latest.json"));
    EXPECT_EQ(definition.updater.public_key.size(), 152U);

    const PermissionTable& main_permissions = definition.permissions.at("main");
    // The table maps a plugin to its list of commands, so the sum counts commands over all
    // plugins. Granting or removing a single one changes the total, and a new plugin changes the
    // size checked after it as well.
    const std::size_t commands =
        std::accumulate(main_permissions.begin(), main_permissions.end(), std::size_t{0},
                        [](std::size_t sum, const auto& plugin) { return sum + plugin.second.size(); });
    EXPECT_EQ(commands, 127U);
    EXPECT_EQ(main_permissions.size(), 17U);
    EXPECT_EQ(main_permissions.at("dialog"), std::vector<std::string>({"message", "open", "save"}));
}

// One edit to the good definition and the error it has to cause. `find` must occur in the file
// literally, spacing and line breaks included.
struct BrokenCase {
    const char* name;
    const char* find;
    const char* replace;
    const char* message;
};

TEST(Definition, NamesTheFirstBrokenField) {
    // Apart from the one fault the text stays valid JSON, which is why the row for the product
    // name removes the comma too. A height of 600 fails because the minimum height is 700. The row
    // for `deny` spans a line break, so it depends on the indentation of the file.
    const BrokenCase cases[] = {
        {"version not semantic", R"("version": "0.1.2")", R"("version": "0.1")",
         "application definition: invalid version \"0.1\""},
        {"identifier without package", R"("identifier": "app.vorlith.morvex-ai")",
         R"("identifier": "app.vorlith")",
         "application definition: `identifier` must be a reverse-domain identifier ending in the package "
         "name"},
        {"missing product name", R"("productName": "Vorlith",)", "",
         "application definition: `productName` is missing"},
        {"window size as text", R"("width": 1400)", R"("width": "1400")",
         "application definition: `windows[0].width` must be a whole number of pixels"},
        {"smaller than its minimum", R"("height": 900)", R"("height": 600)",
         "application definition: `windows[0]` must be at least as large as its minimum size"},
        {"no window main", R"("label": "main")", R"("label": "other")",
         "application definition: no window is labelled \"main\""},
        {"flag as number", R"("resizable": true)", R"("resizable": 1)",
         "application definition: `windows[0].resizable` must be a boolean"},
        {"source list with a number", R"("base-uri": ["'self'"])", R"("base-uri": [1])",
         "application definition: `security.csp.base-uri` must be a list of strings"},
        {"scope without deny", R"("allow": ["mailto:*", "tel:*", "http://*", "https://*"],
      "deny": [])",
         R"("allow": ["mailto:*", "tel:*", "http://*", "https://*"])",
         "application definition: `scopes.opener.deny` is missing"},
    };
    const std::string good = definition_text();
    for (const BrokenCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::string text = good;
        const std::size_t at = text.find(row.find);
        // Stops when the definition file was reworded and a row no longer matches; `replace` would
        // throw on npos.
        ASSERT_NE(at, std::string::npos);
        // Only the first occurrence is replaced, so a `find` text that occurs more than once
        // changes the earliest place.
        text.replace(at, std::string_view(row.find).size(), row.replace);
        Result<AppDefinition> parsed = parse_definition(text, icon());
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().message, row.message);
    }
}

TEST(Definition, RefusesTextThatIsNotJsonAndAnIconOfTheWrongSize) {
    Result<AppDefinition> not_json = parse_definition("{\"productName\": ", icon());
    ASSERT_FALSE(not_json);
    EXPECT_EQ(not_json.error().message, "application definition: not valid JSON");
    // The text is the good one here, so the 100 bytes of the icon are the only fault.
    Result<AppDefinition> small_icon = parse_definition(definition_text(), std::vector<std::uint8_t>(100));
    ASSERT_FALSE(small_icon);
    EXPECT_EQ(small_icon.error().message,
              "application definition: `icon` must be raw RGBA bytes of its width and height");
}

TEST(SemanticVersion, ReadsNumbersPreReleaseAndBuild) {
    // The hyphen and the plus sign separate the parts and belong to neither: "beta.2" ends where
    // "+build.7" begins.
    Result<SemanticVersion> full = parse_semantic_version("10.0.3-beta.2+build.7");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->major, 10U);
    EXPECT_EQ(full->minor, 0U);
    EXPECT_EQ(full->patch, 3U);
    EXPECT_EQ(full->pre_release, "beta.2");
    EXPECT_EQ(full->build, "build.7");
    // Covers too few and too many numbers, a leading zero, a letter, an empty number, an empty
    // pre-release or build part, a sign in front and a character that is not allowed in a
    // pre-release. The error quotes the text as it was given.
    for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3+", "-1.2.3",
                            "1..3", "1.2.3-be$ta"}) {
        SCOPED_TRACE(bad);
        Result<SemanticVersion> parsed = parse_semantic_version(bad);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().message, std::string("invalid version \"") + bad + "\"");
    }
}

} // namespace
} // namespace vorlith::platform
