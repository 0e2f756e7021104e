// SPDX-License-Identifier: MIT
#include "app/deep_link_relay.hpp"

#include "support/fake_app.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vorlith {
namespace {

using testing::FakeApp;

// Checks that a deep link payload goes two ways: to a printed line with its query values masked,
// and to a "deep-link" event that carries the query unmasked. A payload that is not a list of
// strings is handled as plain text without its outer quotes, so escapes in it stay undecoded.
TEST(DeepLinkRelay, PrintsEachLinkAndEmitsItsQuery) {
    struct Case {
        const char* name;
        const char* payload;
        const char* printed;
        std::vector<std::string> emitted;
    };
    const Case cases[] = {
        {"one link",
         R"(["morvexai://open?a=1&b=2"])",
         "Deep link received: morvexai://open?a=***&b=***\n",
         {"?a=1&b=2"}},
        {"two links in order",
         R"(["dezarira://a?x=1","dezarira://b?y"])",
         "Deep link received: dezarira://a?x=***\nDeep link received: dezarira://b?y\n",
         {"?x=1", "?y"}},
        {"no question mark", R"(["dezarira://verify"])", "Deep link received: dezarira://verify\n", {}},
        {"several question marks", R"(["x://p?a=1?b=2"])", "Deep link received: x://p?a=***\n", {"?a=1?b=2"}},
        {"ends in a question mark", R"(["x://p?"])", "Deep link received: x://p?\n", {"?"}},
        {"empty list", "[]", "", {}},
        {"bare JSON string, not decoded",
         R"("dezarira://a?t=\u00e9")",
         "Deep link received: dezarira://a?t=***\n",
         {R"(?t=\u00e9)"}},
        {"list of numbers", "[1,2]", "Deep link received: [1,2]\n", {}},
        {"quotes on both sides", R"(""x"")", "Deep link received: x\n", {}},
        {"mixed list", R"(["a?b",3])", "Deep link received: [\"a?b\",3]\n", {R"(?b",3])"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FakeApp app;
        std::ostringstream out;
        relay_deep_links(app, row.payload, out);
        EXPECT_EQ(out.str(), row.printed);
        std::vector<std::string> emitted;
        // Payloads are gathered in the order sent, so the comparison below also proves that a row
        // with an empty list emitted nothing.
        for (const auto& [name, payload] : app.events) {
            EXPECT_EQ(name, "deep-link");
            emitted.push_back(payload.get<std::string>());
        }
        EXPECT_EQ(emitted, row.emitted);
    }
}

// A value runs from the first equals sign of a pair to the next & or #, so a==b has the value "=b"
// and prints as a=***. An empty value and a bare key have nothing to hide and stay as they are.
TEST(DeepLinkRelay, MasksEveryQueryValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"dezarira://oauth/callback?code=4/0AeanS&state=s3cr3t",
         "dezarira://oauth/callback?code=***&state=***"},
        {"dezarira://verify-email?token=abc#frag", "dezarira://verify-email?token=***#frag"},
        {"dezarira://x?empty=&flag&k=v", "dezarira://x?empty=&flag&k=***"},
        {"dezarira://x?a==b", "dezarira://x?a=***"},
        {"dezarira://x", "dezarira://x"},
        {"dezarira://x?", "dezarira://x?"},
    };
    for (const auto& [url, masked] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(mask_query_values(url), masked);
    }
}

} // namespace
} // namespace vorlith
