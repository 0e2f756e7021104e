// SPDX-License-Identifier: MIT
// Narrations in the test build's real window, with no sound card: ALSA's default device in the test HOME
// is the null device. A chapter's saved narration plays to its end, and "Preview All" goes on to the next
// chapter's file by itself.
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace vorlith::testing {
namespace {

/// Serves MP3 narrations made by espeak-ng and ffmpeg under /media/ on 127.0.0.1; any other path is 404,
/// so the voice list falls back to the default voices.
class NarrationHost {
public:
    // Each name is both the spoken text and the file stem: "one" becomes one.wav, then one.mp3,
    // served as /media/one.mp3. All files are finished before the server starts.
    explicit NarrationHost(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const std::string wav = (m_folder / (name + ".wav")).string();
            run_tool({"espeak-ng", "-w", wav, name});
            run_tool(
                {"ffmpeg", "-loglevel", "error", "-y", "-i", wav, (m_folder / (name + ".mp3")).string()});
        }
        // The pattern takes only letters, digits and underscores, so a requested name cannot hold
        // a slash or a dot and stays inside the folder. Names given to the constructor must keep
        // to the same characters to be reachable.
        m_server.Get(R"(/media/(\w+)\.mp3)", [this](const httplib::Request& request,
                                                    httplib::Response& response) {
            std::ifstream file(m_folder / (request.matches[1].str() + ".mp3"), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // The page comes from the vorlith scheme, so this host is another origin to it.
            response.set_header("Access-Control-Allow-Origin", "*");
            response.set_content(bytes, "audio/mpeg");
        });
        // Binding happens before the thread starts, so the port is known and origin() is usable as
        // soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // The route handler and the thread hold this object's address, so a copy could not take them
    // over.
    NarrationHost(const NarrationHost&) = delete;
    NarrationHost& operator=(const NarrationHost&) = delete;
    ~NarrationHost() {
        // Stopping makes the listen call return, which lets the join finish. A thread destroyed
        // while still joinable would end the whole test program.
        m_server.stop();
        m_thread.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& name) const { return origin() + "/media/" + name + ".mp3"; }

private:
    // Declared first and so destroyed last: the files stay until the server that reads them is
    // gone.
    TempFolder m_folder;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

/// Calls a native command from the page and returns its value.
json native(WebDriverSession& driver, const std::string& command, const json& args) {
    // WebDriver adds its callback after the given arguments, hence the third name. A rejected
    // command comes back as a {failed: ...} object and does not throw, so callers that care must
    // look at the value.
    return driver.execute_async(R"js(
        const [cmd, args, done] = arguments;
        window.webkit.messageHandlers.vorlith.postMessage({cmd, args}).then(done, (error) => done({failed: String(error)}));
    )js",
                                json::array({command, args}));
}

/// Stores a narration of `chapter_id` at `url` as the audio tools keep it.
void save_narration(WebDriverSession& driver, const json& project, const std::string& chapter_id,
                    const std::string& url) {
    const json meta = {{"chapterId", chapter_id}, {"voiceId", "eve"},
                       {"voiceName", "Eve"},      {"audioUrl", url},
                       {"charCount", 3},          {"generatedAt", "2026-01-01T00:00:00.000Z"}};
    // The value is the metadata as JSON text, not as a nested object, under a key made from the
    // chapter's id.
    native(driver, "set_preference",
           {{"projectId", project["id"]},
            {"projectPath", project["path"]},
            {"key", "audio_meta_" + chapter_id},
            {"value", meta.dump()}});
}

TEST(NarrationPlayback, ANarrationPlaysToItsEndAndPreviewAllGoesOnByItself) {
#ifdef VORLITH_TEST_BUILD_BINARY
    const NarrationHost host({"one", "two"});
    // The host is created first because its port goes into the program's environment. It is also
    // destroyed after the driver, so it serves for as long as the page lives.
    WebDriverSession driver(VORLITH_TEST_BUILD_BINARY, {"VORLITH_TEST_SERVICE_ORIGIN=" + host.origin()});
    // The folder is known only once the session exists, so the file is written here, ahead of the
    // first playback.
    std::ofstream(driver.home() / ".asoundrc") << "pcm.!default { type null }\n";
    driver.wait_for_page("vorlith://localhost/index.html");
    open_guest_chapter(driver, "Tidewater", "Landfall");
    driver.click(driver.find_element("button[aria-label='New Chapter']"));
    driver.send_keys(driver.find_element("input[placeholder='Chapter title...']"), "Harbour\uE007");
    ASSERT_TRUE(driver.wait_until("document.querySelectorAll('[data-chapter-title]').length === 2"));

    const json project = driver.execute("return JSON.parse(window.localStorage.getItem('last_project'));");
    json chapters =
        native(driver, "get_chapters", {{"projectId", project["id"]}, {"projectPath", project["path"]}});
    // A failed command would give an object of size 1, so it stops here with its message printed.
    ASSERT_EQ(chapters.size(), 2U) << chapters.dump();
    // Sorted so that "one" belongs to the first chapter and "two" to the second, whatever order
    // the command returns.
    std::sort(chapters.begin(), chapters.end(),
              [](const json& a, const json& b) { return a["order_index"] < b["order_index"]; });
    save_narration(driver, project, chapters[0]["id"], host.url("one"));
    save_narration(driver, project, chapters[1]["id"], host.url("two"));
    native(driver, "set_preference",
           {{"projectId", project["id"]},
            {"projectPath", project["path"]},
            {"key", "audio_progress"},
            {"value", json::array({chapters[0]["id"], chapters[1]["id"]}).dump()}});

    driver.click(driver.find_element("[data-testid=sidebar] button[data-tab=publishing]"));
    driver.click(driver.find_element("[data-testid=sidebar] button[data-tool-id=audiobook-studio]"));
    // The element is not used: the lookup requires the second chapter's play button before the
    // listeners are attached.
    driver.find_element("[data-demo-id=audiobook-play-1]");
    // The listeners sit on this one audio element and log the event with the last part of its
    // address, such as "ended one.mp3".
    driver.execute(R"js(
        window.__narration = [];
        const audio = document.querySelector('[data-testid=studio-audio]');
        for (const name of ['playing', 'ended', 'error'])
            audio.addEventListener(name, () => window.__narration.push(name + ' ' + audio.src.split('/').pop()));
    )js");

    driver.click(driver.find_element("[data-demo-id=audiobook-play-0]"));
    ASSERT_TRUE(driver.wait_until("window.__narration.includes('ended one.mp3')"))
        << driver.execute("return window.__narration;").dump();

    // Cleared before the click, so the first playback's entries cannot count towards this one.
    driver.execute("window.__narration = [];");
    driver.click(driver.find_element_by_xpath("//button[.='Preview All']"));
    ASSERT_TRUE(driver.wait_until("window.__narration.includes('ended two.mp3')"))
        << driver.execute("return window.__narration;").dump();
    // The exact list shows that each file started once and ended once, in chapter order, with no
    // error event and no further click.
    EXPECT_EQ(driver.execute("return window.__narration;"),
              json::parse(R"(["playing one.mp3", "ended one.mp3", "playing two.mp3", "ended two.mp3"])"));
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

} // namespace
} // namespace vorlith::testing
