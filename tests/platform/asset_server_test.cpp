// SPDX-License-Identifier: MIT
#include "platform/asset_server.hpp"
#include "platform/context.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace vorlith::platform {
namespace {

// Checks how a request for a page or another file is answered: the text of its policy header, the
// nonce put on its style elements and the answer for a whole path. The first two tests call
// `policy_header` and `add_style_nonce` with literals. The fixture tests then read the nonce out
// of a served page and pass it back to `policy_header`, so the body and the header have to agree.
const ContentPolicy policy = {
    {"default-src", {"'self'"}},
    {"script-src", {"'self'"}},
    {"style-src", {"'self'", "'unsafe-inline'"}},
    {"object-src", {"'none'"}},
};

TEST(PolicyHeader, KeepsDirectiveOrderAndExtendsScriptAndStyleSources) {
    const std::string_view scripts[] = {"'sha256-AAA='", "'sha256-BBB='"};
    const std::string_view page[] = {"'sha256-PAGE='"};
    EXPECT_EQ(policy_header(policy, scripts, page, "N0nce+/="),
              "default-src 'self'; script-src 'self' 'sha256-AAA=' 'sha256-BBB=' 'sha256-PAGE='; "
              "style-src 'self' 'unsafe-inline' 'nonce-N0nce+/='; object-src 'none'");
    // With no digests and an empty nonce nothing is appended, so `style-src` does not end in an
    // empty `'nonce-'` source.
    EXPECT_EQ(policy_header(policy, {}, {}, ""),
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; object-src 'none'");
}

TEST(StyleNonce, GoesOnEveryStyleElementAndNothingElse) {
    // A tag counts only when `<style` is followed by a character that ends the name, so
    // `<stylesheet>` and a text cut off after `<style` stay unchanged. The placeholder nonce is
    // replaced and a fixed one is kept, so no element carries two.
    const std::pair<const char*, const char*> cases[] = {
        {"<style>a{}</style>", R"(<style nonce="N">a{}</style>)"},
        {"<style media=\"screen\">", R"(<style nonce="N" media="screen">)"},
        {"<style\n>", "<style nonce=\"N\"\n>"},
        {"<style>x</style><p><style>y</style>", R"(<style nonce="N">x</style><p><style nonce="N">y</style>)"},
        {"<stylesheet><styles>", "<stylesheet><styles>"},
        {"no styles here", "no styles here"},
        {"ends with <style", "ends with <style"},
        {R"(<style nonce="__VORLITH_STYLE_NONCE__">a{}</style>)", R"(<style nonce="N">a{}</style>)"},
        {R"(<style nonce="fixed">a{}</style><style>b{}</style>)",
         R"(<style nonce="fixed">a{}</style><style nonce="N">b{}</style>)"},
    };
    for (const auto& [html, expected] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(add_style_nonce(html, "N"), expected);
    }
}

class AssetServing : public ::testing::Test {
protected:
    Result<Context> context = generate_context();
    // Declared after `context`, because members are initialised in order and the server is built
    // from the assets and the policy held there.
    AssetServer server{*context->assets, context->definition.csp, "/index.html"};
};

TEST_F(AssetServing, PagesGetTheirPolicyAndAFreshNonceEachLoad) {
    const AssetAnswer first = server.serve("/index.html");
    // "/" leads to the start page given to the server's constructor.
    const AssetAnswer second = server.serve("/");
    ASSERT_EQ(first.status, AssetStatus::Found);
    ASSERT_EQ(second.status, AssetStatus::Found);
    EXPECT_EQ(first.content_type, "text/html");
    const std::regex nonce_attribute(R"re(<style nonce="([A-Za-z0-9+/=]{24})">)re");
    std::smatch first_nonce;
    std::smatch second_nonce;
    ASSERT_TRUE(std::regex_search(first.body, first_nonce, nonce_attribute));
    ASSERT_TRUE(std::regex_search(second.body, second_nonce, nonce_attribute));
    EXPECT_NE(first_nonce[1], second_nonce[1]);

    const EmbeddedFile* page = context->assets->find("/index.html");
    // Rebuilt from the nonce found in the body: a header made with a different nonce would fail
    // the comparison below.
    const std::string expected = policy_header(context->definition.csp, context->assets->script_digests,
                                               page->inline_script_digests, first_nonce[1].str());
    EXPECT_EQ(first.content_security_policy, expected);
    EXPECT_NE(expected.find("'nonce-" + first_nonce[1].str() + "'"), std::string::npos);
    EXPECT_NE(expected.find(std::string(page->inline_script_digests[0])), std::string::npos);
}

TEST_F(AssetServing, OtherFilesComeWithoutPolicyAndUnknownPathsFindNothing) {
    const AssetAnswer style = server.serve("/assets/index-fixture.css");
    EXPECT_EQ(style.status, AssetStatus::Found);
    EXPECT_EQ(style.content_type, "text/css");
    EXPECT_TRUE(style.content_security_policy.empty());
    EXPECT_EQ(style.body, "html,\nbody {\n  margin: 0;\n  height: 100%;\n}\n");
    // Paths match exactly: another case or a doubled slash finds nothing, and the empty path is
    // not taken for "/".
    for (const char* path : {"/assets/INDEX-fixture.css", "/Index.html", "/missing", "", "//index.html"}) {
        SCOPED_TRACE(path);
        const AssetAnswer missing = server.serve(path);
        EXPECT_EQ(missing.status, AssetStatus::NotFound);
        EXPECT_EQ(missing.body, std::string(path) + " not found");
        EXPECT_TRUE(missing.content_security_policy.empty());
    }
}

} // namespace
} // namespace vorlith::platform
