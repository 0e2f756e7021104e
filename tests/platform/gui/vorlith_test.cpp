// SPDX-License-Identifier: MIT
// The production executable: its start-up output, its window with the real command table, and the spelling
// worker inside that window.
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

// The child is ended before the comparison, so a wrong banner leaves no process running. The whole
// line is compared, so a change of version or build stamp has to be made here too.
TEST(Vorlith, BannerIsTheFirstLineOfStandardOutput) {
    TempFolder home;
    const ChildProcess child =
        spawn_with_output({VORLITH_BINARY}, application_environment(home.path(), false));
    const std::string first = read_line(child.stdout_fd, 30'000);
    terminate(child.pid);
    EXPECT_EQ(first, "Vorlith Desktop v0.1.2 (build 2026-11-24T11:10Z+2d9d96a)");
}

// Comparing the whole list also proves that no second titled window is open. The build global is
// checked by type only, which keeps this test independent of the stamp.
TEST(Vorlith, OpensItsWindowAndAnswersTheBridge) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    EXPECT_EQ(top_level_window_titles(), std::vector<std::string>{"Vorlith — Novel Writing Software"});
    EXPECT_EQ(driver.execute("return typeof window.__VORLITH_BUILD__;"), "string");
    // WebDriver passes its completion callback as the last script argument. Both outcomes call it,
    // so a command accepted by mistake shows up as 'resolved' rather than as a script timeout.
    const json rejected = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.vorlith.postMessage({cmd: 'no_such_command', args: {}})
          .then(() => done('resolved'), (error) => done(error.message));
    )js");
    EXPECT_EQ(rejected, "Command no_such_command not found");
}

// The three commands are awaited in turn because each relies on the one before: the project is
// created, opened by its path with the same id, then created again at that path, which must fail.
// That expected failure has its own catch and becomes the value `again`; any other rejection ends
// in `failed`.
TEST(Vorlith, RealCommandsRoundTripFromThePage) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    // The path lies in the driver's own home and reaches the script as arguments[0], ahead of the
    // callback.
    const std::string folder = (driver.home() / "Documents" / "The Long Winter").string();
    const json answers = json::parse(driver
                                         .execute_async(R"js(
        const [done, folder] = [arguments[arguments.length - 1], arguments[0]];
        const post = (cmd, args) => window.webkit.messageHandlers.vorlith.postMessage({cmd, args});
        (async () => {
            const created = await post('create_project', {name: 'The Long Winter', path: folder});
            const opened = await post('open_project', {path: folder});
            const again = await post('create_project', {name: 'Twice', path: folder}).catch((error) => error.message);
            done(JSON.stringify({created, opened, again}));
        })().catch((error) => done(JSON.stringify({failed: error.message})));
    )js",
                                                        json::array({folder}))
                                         .get<std::string>());
    // This has to stop the test: `answers` is const, and reading a missing key of a const json
    // with [] is undefined.
    ASSERT_FALSE(answers.contains("failed")) << answers.dump();
    EXPECT_EQ(answers["created"]["name"], "The Long Winter");
    EXPECT_EQ(answers["created"]["path"], folder);
    EXPECT_EQ(answers["opened"]["id"], answers["created"]["id"]);
    EXPECT_EQ(answers["again"], "UNIQUE constraint failed: projects.path");
    // Looks on disk, so that the replies alone are not taken as proof that the project was made.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / ".manuscript" / "project.db"));
}

// Each `ask` replaces the worker's message handler, so a second request may only be sent after the
// first is answered; sent together, both replies would go to the later promise. A worker that
// fails to load or throws rejects the promise and ends up in `failed`.
TEST(Vorlith, SpellingWorkerChecksInsideTheWindow) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const json answers = json::parse(driver
                                         .execute_async(R"js(
        const done = arguments[arguments.length - 1];
        (async () => {
            const { startSpellcheckWorker } = await import('/assets/spellcheck.js');
            const worker = startSpellcheckWorker();
            const ask = (request) => new Promise((resolve, reject) => {
                worker.onerror = (event) => reject(new Error('worker failed: ' + event.message));
                worker.onmessage = (event) => resolve(event.data);
                worker.postMessage(request);
            });
            const check = await ask({id: 1, kind: 'check', text: 'I saw teh colour.', locale: 'en-GB'});
            const suggest = await ask({id: 2, kind: 'suggest', word: 'recieve', locale: 'en-GB'});
            worker.terminate();
            done(JSON.stringify({check, suggest}));
        })().catch((error) => done(JSON.stringify({failed: String(error)})));
    )js")
                                         .get<std::string>());
    ASSERT_FALSE(answers.contains("failed")) << answers.dump();
    EXPECT_EQ(answers["check"],
              json::parse(R"({"id": 1, "errors": [{"type": "spelling", "word": "teh", "start": 6,
                                                "end": 9, "suggestions": ["the"]}]})"));
    EXPECT_EQ(answers["suggest"]["id"], 2);
    // Only the best suggestion is fixed; the number and order of the others may change with the
    // dictionary.
    EXPECT_EQ(answers["suggest"]["suggestions"][0], "receive");
}

} // namespace
} // namespace vorlith::testing
