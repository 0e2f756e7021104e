// SPDX-License-Identifier: MIT
// What the window lets a page do: its content-security policy, the files it serves, where it may go.
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorlith::testing {
namespace {

// Opens a small fixture site in a test window and probes its limits from inside, with page scripts
// and real clicks. Every test gets its own session and begins once the start page is up. Page
// scripts gather what happened as JSON, and the C++ side compares it with literals or with the
// fixture files read straight from disk, byte for byte. Refusals are checked next to things that
// must work, so a window that blocks everything would fail as well.
std::string fixture(const std::string& relative) {
    std::ifstream stream(std::string(VORLITH_FIXTURES) + "/test_page/dist/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

class WindowPolicy : public ::testing::Test {
protected:
    void SetUp() override { driver.wait_for_page(start_page); }

    WebDriverSession driver{VORLITH_TEST_WINDOW};
};

TEST_F(WindowPolicy, OnlyThePagesOwnScriptsRun) {
    // Two ways to inject code are tried, an added inline script and an onclick attribute. The last
    // two values come from the page's own scripts and show that scripting as such works.
    const json ran = driver.execute(R"js(
        const script = document.createElement('script');
        script.textContent = 'window.__injected = true;';
        document.body.appendChild(script);
        const button = document.createElement('button');
        button.setAttribute('onclick', 'window.__handlerRan = true;');
        document.body.appendChild(button);
        button.click();
        return [window.__injected === true, window.__handlerRan === true,
                window.__fixtureMainRan === true, window.__VORLITH_BUILD__];
    )js");
    // Injected code stays inert; the page's module script ('self') and its hashed inline script ran.
    EXPECT_EQ(ran, json::parse(R"([false, false, true, "2026-11-24T11:09Z+2d9d96a"])"));
}

TEST_F(WindowPolicy, PagesCarryThePolicyWithDigestsAndAFreshStyleNonce) {
    // The nonce is read from the element's property, because browsers hide the attribute's value
    // under a policy sent as a header. Fetching the page again gives a second response to compare
    // with the loaded one.
    const json seen = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const loaded = document.querySelector('style').nonce;
        fetch('/index.html').then(async (response) => {
            const html = await response.text();
            done({loaded, policy: response.headers.get('content-security-policy'),
                  served: /<style nonce="([^"]+)"/.exec(html)[1]});
        });
    )js");
    const std::string policy = seen["policy"];
    const std::string served = seen["served"];
    ASSERT_FALSE(served.empty());
    EXPECT_NE(seen["loaded"], served) << "every load gets its own nonce";
    // Header and body of the same response must agree: if the served style tag has nonce "abc",
    // the policy must contain 'nonce-abc'. Otherwise the page's own style would not match its
    // policy.
    EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline' 'nonce-" + served + "'; font-src"),
              std::string::npos)
        << policy;
    // Only the start of the first digest is checked, so the fixture's inline script can change
    // without touching this line.
    EXPECT_TRUE(policy.starts_with("default-src 'self'; script-src 'self' 'sha256-")) << policy;
    EXPECT_TRUE(policy.ends_with("; object-src 'none'; base-uri 'self'")) << policy;
}

TEST_F(WindowPolicy, ServesTablePathsExactlyWithTheirContentTypes) {
    // Promise.all keeps the order of the paths, so each answer can be compared by index. The last
    // five differ from a served path by letter case, a bare folder, a missing file or a trailing
    // slash.
    const json answers = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const paths = ['/assets/index-fixture.css', '/assets/index-fixture.js', '/vorlith-icon.svg',
                       '/assets/INDEX-fixture.css', '/Index.html', '/assets/', '/missing.js', '/index.html/'];
        Promise.all(paths.map((path) => fetch(path).then(async (response) =>
            [path, response.status, response.headers.get('content-type'), await response.text()])))
          .then(done);
    )js");
    const json expected = json::array({
        json::array({"/assets/index-fixture.css", 200, "text/css", fixture("assets/index-fixture.css")}),
        json::array({"/assets/index-fixture.js", 200, "text/javascript", fixture("assets/index-fixture.js")}),
        json::array({"/vorlith-icon.svg", 200, "image/svg+xml", fixture("vorlith-icon.svg")}),
    });
    ASSERT_EQ(answers.size(), 8U);
    // The served files are compared in full, with status, type and body; the loop after this one
    // takes the remaining five and needs only their 404.
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(answers[index], expected[index]);
    }
    for (std::size_t index = expected.size(); index < answers.size(); ++index) {
        EXPECT_EQ(answers[index][1], 404) << answers[index].dump();
    }
}

TEST_F(WindowPolicy, OutsideAddressesAreRefusedAndOnlyAllowedOnesHandedToTheOpener) {
    driver.execute(R"js(
        const links = [['own-window', '/index.html', '_blank'], ['file', 'file:///etc/hostname', ''],
                       ['ftp', 'ftp://example.com/file', ''], ['https', 'https://example.com/path?q=1', ''],
                       ['mail', 'mailto:agent@example.com?subject=Query', '_blank']];
        for (const [id, href, target] of links) {
            const link = document.createElement('a');
            Object.assign(link, {id, href, target, textContent: id});
            link.style.display = 'block';
            document.getElementById('vorlith-boot-splash').prepend(link);
        }
    )js");
    // The list covers the site's own page in a new window, two schemes to be refused and two to be
    // handed on. Refused links are clicked before the allowed ones.
    for (const char* id : {"#own-window", "#file", "#ftp", "#https", "#mail"}) {
        SCOPED_TRACE(id);
        driver.click(driver.find_element(id));
    }
    // The hand-over is not finished when a click returns, so the list is polled until it has two
    // entries.
    const json opened = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const post = () => window.webkit.messageHandlers.vorlith.postMessage({cmd: 'opened_urls', args: {}});
        const check = () => post().then((urls) => urls.length >= 2 ? done(urls) : setTimeout(check, 10));
        check();
    )js");
    // Comparing the whole list also rules out the file and ftp addresses, which would have been
    // handed over first.
    EXPECT_EQ(opened,
              json::parse(R"(["https://example.com/path?q=1", "mailto:agent@example.com?subject=Query"])"));
    EXPECT_EQ(driver.url(), start_page);
    // Two of the links ask for a new window with _blank, yet only the original one may exist.
    EXPECT_EQ(top_level_window_titles().size(), 1U);
}

/// A 1 x 1 PNG image.
constexpr unsigned char pixel_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0x64, 0x60, 0xf8, 0x5f, 0x0f, 0x00, 0x02, 0x87, 0x01, 0x80, 0xeb, 0x47,
    0xba, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

TEST_F(WindowPolicy, TheAssetProtocolShowsOnlyFilesOfItsScope) {
    const std::filesystem::path inside = driver.home() / "Documents/cover.png";
    const std::filesystem::path outside = driver.home() / "cover.png";
    // The same image is written to both places, so a refusal cannot be due to a missing or broken
    // file.
    for (const auto& path : {inside, outside}) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the page asks for them.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pixel_png), sizeof(pixel_png));
    }
    // The slice drops WebDriver's callback from the arguments and leaves the three paths. The
    // third starts inside Documents but leads through ".." to the outside file, so a check of the
    // leading text alone would let it pass.
    const json loaded =
        driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const load = (path) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(`loaded ${image.naturalWidth}x${image.naturalHeight}`);
          image.onerror = () => resolve('refused');
          image.src = 'vorlith-asset://localhost' + encodeURI(path);
        });
        Promise.all(Array.from(arguments).slice(0, -1).map(load)).then(done);
    )js",
                             json::array({inside.string(), outside.string(),
                                          (driver.home() / "Documents/../cover.png").string()}));
    // The size in "loaded 1x1" shows that the image was really decoded.
    EXPECT_EQ(loaded, json::parse(R"(["loaded 1x1", "refused", "refused"])"));
}

} // namespace
} // namespace vorlith::testing
