// SPDX-License-Identifier: MIT
// A book trailer clip in the test build's real window: signed in against a loopback service whose video
// generation answers with a finished H.264 MP4 made by ffmpeg, the clip is listed and plays to its end
// (ALSA's default device in the test HOME is the null device).
#include "support/gui/interface_steps.hpp"
#include "support/gui/page_service.hpp"
#include "support/gui/webdriver.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <mutex>
#include <thread>

namespace vorlith::testing {
namespace {

/// The sign-in, the video generation and the clip's file on 127.0.0.1, readable by pages of any origin.
class ClipService {
public:
    // The order matters: the clip is in memory and the routes are registered before the server
    // listens, and the port is bound before the thread starts, so origin() gives the final address
    // once construction is done.
    ClipService() {
        const std::string clip = (m_folder / "clip.mp4").string();
        // One second at 15 frames a second makes 15 small frames with a sine tone beside them.
        // yuv420p is set because testsrc produces RGB, which x264 would otherwise keep in a chroma
        // format many H.264 decoders refuse; +faststart puts the index ahead of the media data, so
        // playback can begin before the whole file has arrived.
        run_tool({"ffmpeg",    "-loglevel", "error",     "-y",
                  "-f",        "lavfi",     "-i",        "testsrc=size=160x90:rate=15:duration=1",
                  "-f",        "lavfi",     "-i",        "sine=duration=1",
                  "-c:v",      "libx264",   "-pix_fmt",  "yuv420p",
                  "-c:a",      "aac",       "-movflags", "+faststart",
                  "-shortest", clip});
        std::ifstream file(clip, std::ios::binary);
        m_clip.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());

        serve_any_origin(m_server);
        answer_sign_in(m_server, R"({"id":"u1","email":"w@example.com","name":"Wren","isAdmin":false})",
                       "tok-gui");
        m_server.Post("/api/ai/generate-video", [this](const httplib::Request& request,
                                                       httplib::Response& response) {
            {
                // The handler runs on a server thread while the test reads from its own. A later
                // request replaces the body kept from an earlier one.
                std::lock_guard guard(m_lock);
                m_request = request.body;
            }
            // The link is absolute because a relative one would resolve against the page's own
            // origin. The announced duration of 5 need not match the file, which runs for one
            // second; the test waits for the real end of the media.
            const json answer = {{"videoUrl", origin() + "/media/clip.mp4"}, {"cost", 0.3}, {"duration", 5}};
            response.set_content(answer.dump(), "application/json");
        });
        // No lock is needed here, as m_clip is not written again once the server is listening.
        m_server.Get("/media/clip.mp4", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_clip, "video/mp4");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // The route handlers and the thread capture `this`, so a copy would still be served through
    // the first object.
    ClipService(const ClipService&) = delete;
    ClipService& operator=(const ClipService&) = delete;
    // Stopping makes listen_after_bind() return so that the join can finish; destroying a thread
    // that is still joinable would end the whole test program.
    ~ClipService() {
        m_server.stop();
        m_thread.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Gives a copy made under the lock, empty until the first generation request has come in.
    std::string request() const {
        std::lock_guard guard(m_lock);
        return m_request;
    }

private:
    TempFolder m_folder;
    std::string m_clip;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::string m_request;
};

TEST(TrailerClip, AGeneratedMp4ClipPlaysToItsEnd) {
#ifdef VORLITH_TEST_BUILD_BINARY
    // The service is declared first because the driver's environment needs its origin, and so it
    // is also destroyed last, after the driver's session.
    ClipService service;
    WebDriverSession driver(VORLITH_TEST_BUILD_BINARY, {"VORLITH_TEST_SERVICE_ORIGIN=" + service.origin()});
    // The temporary stream is closed at the end of this statement, so the ALSA settings are on
    // disk before the clip is played.
    std::ofstream(driver.home() / ".asoundrc") << "pcm.!default { type null }\n";
    driver.wait_for_page("vorlith://localhost/index.html");
    sign_in(driver, "w@example.com", "secret words");
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Create New Project')]"));
    driver.send_keys(driver.find_element("input[placeholder='My Novel']"), "Letters\uE007");

    driver.click(driver.find_element("[data-testid=sidebar] button[data-tab=publishing]"));
    driver.click(driver.find_element("[data-testid=sidebar] button[data-tool-id=book-trailer]"));
    driver.click(driver.find_element("button[title^='Ocean waves crashing']"));
    driver.click(driver.find_element_by_xpath("//button[.='Generate 5s Clip']"));
    // The element itself is not used. Finding it shows that the service has answered, and the
    // handler stores the body before answering, so request() can be read next.
    driver.find_element("[data-testid=trailer-clip]");
    // With the empty default, a request without a prompt fails the comparison instead of throwing.
    EXPECT_EQ(json::parse(service.request()).value("prompt", ""),
              "Ocean waves crashing at sunset, lone figure on a cliff");

    // The listeners are attached before play() so that no early event is missed. A rejected play()
    // is recorded in the same list, which makes a refusal visible in the result.
    driver.execute(R"js(
        window.__clip = [];
        const video = document.querySelector('[data-testid=trailer-clip]');
        // A stall on a loaded machine fires "playing" again when it resumes: a repeat is not recorded.
        for (const name of ['playing', 'ended', 'error'])
            video.addEventListener(name, () => window.__clip.at(-1) !== name && window.__clip.push(name));
        video.muted = true;
        video.play().catch((error) => window.__clip.push('refused ' + error.name));
    )js");
    // Waiting for 'ended' alone would let an earlier error pass, so the exact list is compared
    // afterwards. On a timeout the message shows the events so far and the media error, if there
    // is one.
    ASSERT_TRUE(driver.wait_until("window.__clip.includes('ended')"))
        << driver
               .execute("return [window.__clip, "
                        "document.querySelector('[data-testid=trailer-clip]').error?.message];")
               .dump();
    EXPECT_EQ(driver.execute("return window.__clip;"), json::parse(R"(["playing", "ended"])"));
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

} // namespace
} // namespace vorlith::testing
