// SPDX-License-Identifier: MIT
#include "platform/navigation.hpp"

#include <gtest/gtest.h>

namespace vorlith::platform {
namespace {

// The first list allows and the second denies; nothing is denied here, so these four patterns
// alone decide what may go to the opener.
const Scope opener = {{"mailto:*", "tel:*", "http://*", "https://*"}, {}};

TEST(OwnPage, IsOurSchemeAndHostExactly) {
    const std::pair<const char*, bool> cases[] = {
        {"vorlith://localhost/index.html", true},
        {"vorlith://localhost", true},
        {"vorlith://localhost/", true},
        {"vorlith://localhost?x", true},
        {"vorlith://localhost#x", true},
        {"vorlith://localhost.evil.example/", false},
        {"vorlith://localhost:8080/", false},
        {"vorlith://localhost@evil/", false},
        {"vorlith://other/index.html", false},
        {"http://localhost/index.html", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& [uri, own] : cases) {
        // Names the address in a failure message, since all rows share one assertion.
        SCOPED_TRACE(uri);
        EXPECT_EQ(is_own_page(uri), own);
    }
}

// Kind and page must both fit: another kind of permission is refused even to our own page, and
// clipboard reading is refused to a host that merely begins like ours.
TEST(Permissions, OnlyOurOwnPagesMayReadTheClipboard) {
    struct Case {
        PermissionKind kind;
        const char* page;
        bool granted;
    };
    const Case cases[] = {
        {PermissionKind::ClipboardRead, "vorlith://localhost/index.html", true},
        {PermissionKind::ClipboardRead, "vorlith://localhost.evil.example/index.html", false},
        {PermissionKind::ClipboardRead, "https://example.com/", false},
        {PermissionKind::ClipboardRead, "about:blank", false},
        {PermissionKind::Other, "vorlith://localhost/index.html", false},
        {PermissionKind::Other, "https://example.com/", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.page);
        EXPECT_EQ(grants_permission(row.kind, row.page), row.granted);
    }
}

TEST(Navigation, StaysInsideAndHandsAllowedAddressesToTheOpener) {
    struct Case {
        const char* uri;
        bool new_window;
        NavigationVerdict verdict;
    };
    const Case cases[] = {
        {"vorlith://localhost/index.html", false, NavigationVerdict::Allow},
        {"about:blank", false, NavigationVerdict::Allow},
        {"blob:vorlith://localhost/5b0c1e3a", false, NavigationVerdict::Allow},
        {"vorlith://localhost/index.html", true, NavigationVerdict::Refuse},
        {"blob:https://example.com/5b0c1e3a", false, NavigationVerdict::Refuse},
        {"https://example.com/page", false, NavigationVerdict::HandToOpener},
        {"https://example.com/page", true, NavigationVerdict::HandToOpener},
        {"http://127.0.0.1:1420/", false, NavigationVerdict::HandToOpener},
        {"mailto:agent@example.com", true, NavigationVerdict::HandToOpener},
        {"tel:+15551234", false, NavigationVerdict::HandToOpener},
        {"file:///etc/passwd", false, NavigationVerdict::Refuse},
        {"ftp://example.com/x", true, NavigationVerdict::Refuse},
        {"javascript:alert(1)", false, NavigationVerdict::Refuse},
        {"data:text/html,hi", false, NavigationVerdict::Refuse},
        {"vorlith://other/index.html", false, NavigationVerdict::Refuse},
        {"dezarira://oauth/callback?code=1", false, NavigationVerdict::Refuse},
    };
    for (const Case& row : cases) {
        // The same address occurs with and without a new window, so the trace has to tell the two
        // rows apart.
        SCOPED_TRACE(std::string(row.uri) + (row.new_window ? " (new window)" : ""));
        EXPECT_EQ(judge_navigation(row.uri, row.new_window, opener), row.verdict);
    }
}

// The pattern must cover the whole address, so "exact" does not match "exactly", and case counts.
// A star may stand for nothing and may run across slashes. The pieces must come in order: for
// "a*b*c", "aXXcYYb" fails because no "c" is left after its only "b".
TEST(UrlPattern, StarMatchesAnyRun) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"https://*", "https://example.com/a", true},
        {"https://*", "https://", true},
        {"https://*", "http://example.com", false},
        {"mailto:*", "MAILTO:x", false},
        {"*.md", "notes/chapter.md", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXcYYb", false},
        {"https://*.vorlith.app/*", "https://api.vorlith.app/x", true},
        {"https://*.vorlith.app/*", "https://vorlith.app.evil/x", false},
        {"exact", "exact", true},
        {"exact", "exactly", false},
        {"", "", true},
        {"*", "", true},
    };
    for (const auto& [pattern, url, matches] : cases) {
        SCOPED_TRACE(std::string(pattern) + " ~ " + url);
        EXPECT_EQ(matches_url_pattern(pattern, url), matches);
    }
}

TEST(UrlPattern, DenyWinsOverAllow) {
    // The blocked address matches both lists, so it shows which one prevails.
    const Scope scope = {{"https://*"}, {"https://blocked.example/*"}};
    EXPECT_TRUE(scope_allows_url(scope, "https://fine.example/"));
    EXPECT_FALSE(scope_allows_url(scope, "https://blocked.example/page"));
    // An empty scope allows nothing: an address needs a matching allow pattern, not just the
    // absence of a deny.
    EXPECT_FALSE(scope_allows_url(Scope{}, "https://fine.example/"));
}

} // namespace
} // namespace vorlith::platform
