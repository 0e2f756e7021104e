// SPDX-License-Identifier: MIT
// Demo mode in the test build's real window, for an administrator signed in against a loopback service
// with a project open and the settings window on its "Demo Mode" tab (ALSA's default device in the test
// HOME is the null device): an annotation's narration plays to its end, the panel offers canvas capture,
// and a recording draws the page into its frames and is saved as a WebM video that plays.
#include "support/gui/interface_steps.hpp"
#include "support/gui/page_service.hpp"
#include "support/gui/webdriver.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace vorlith::testing {
namespace {

/// What the narration asked the service for.
struct SpeechRequest {
    json body;
    std::string authorization;
};

/// The administrator's sign-in, the voice list and the narration's speech (a one-second WAV made by
/// ffmpeg) on 127.0.0.1, readable by pages of any origin; any other path is 404.
class DemoService {
public:
    DemoService() {
        const std::string wav = (m_folder / "narration.wav").string();
        run_tool({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                  wav});
        std::ifstream file(wav, std::ios::binary);
        m_wav.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());

        serve_any_origin(m_server);
        answer_sign_in(m_server, R"({"id":"u1","email":"ada@example.com","name":"Ada","isAdmin":true})",
                       "tok-admin");
        m_server.Get("/api/ai/voices", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"voices":[{"id":"eve","name":"Eve","provider":"grok"}]})",
                                 "application/json");
        });
        m_server.Post("/api/ai/text-to-speech",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          {
                              std::lock_guard guard(m_lock);
                              m_speech.push_back({json::parse(request.body, nullptr, false),
                                                  request.get_header_value("Authorization")});
                          }
                          response.set_content(json({{"audioUrl", origin() + "/media/narration.wav"}}).dump(),
                                               "application/json");
                      });
        m_server.Get("/media/narration.wav", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_wav, "audio/wav");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;
    ~DemoService() {
        m_server.stop();
        m_thread.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<SpeechRequest> speech() const {
        std::lock_guard guard(m_lock);
        return m_speech;
    }

private:
    TempFolder m_folder;
    std::string m_wav;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<SpeechRequest> m_speech;
};

/// The row of the demo script `id` in the panel.
std::string script_row(const std::string& id) {
    return "[data-settings-tab=demo] [data-demo-script='" + id + "']";
}

class DemoMode : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef VORLITH_TEST_BUILD_BINARY
        driver.emplace(VORLITH_TEST_BUILD_BINARY,
                       std::vector<std::string>{"VORLITH_TEST_SERVICE_ORIGIN=" + service.origin()});
        std::ofstream(driver->home() / ".asoundrc") << "pcm.!default { type null }\n";
        driver->wait_for_page("vorlith://localhost/index.html");
        // The tour's prompt would come up over the panel's lower rows some seconds after sign-in.
        driver->execute("window.localStorage.setItem('vorlith-tour-completed', 'true');");
        sign_in(*driver, "ada@example.com", "secret words");
        driver->click(driver->find_element_by_xpath("//button[contains(., 'Create New Project')]"));
        driver->send_keys(driver->find_element("input[placeholder='My Novel']"), "Beacon\uE007");
        driver->click(driver->find_element("[data-screen=workspace] > header button[title='Settings']"));
        driver->click(driver->find_element_by_xpath("//*[@role='tab'][.='Demo Mode']"));
        driver->find_element(script_row("query-tracker"));
#else
        GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
    }

    DemoService service;
    std::optional<WebDriverSession> driver;
};

TEST_F(DemoMode, AnAnnotationsNarrationPlaysToItsEndWithoutAClick) {
    driver->click(driver->find_element("input[role=switch][aria-label='Enable Narration']"));
    driver->click(driver->find_element("select[aria-label=Voice] option[value=eve]"));
    // The narration's audio is never in the document: every element that starts playing is watched.
    driver->execute(R"js(
        window.__narration = [];
        const play = HTMLMediaElement.prototype.play;
        HTMLMediaElement.prototype.play = function () {
            for (const name of ['playing', 'ended', 'error'])
                this.addEventListener(name, () =>
                    window.__narration.push(`${name} ${this.src.split('/').pop()} ${this.volume.toFixed(2)}`));
            return play.call(this);
        };
    )js");
    // A script's click is no user gesture: only the web view's autoplay rule lets the narration play.
    driver->execute("[...document.querySelectorAll(arguments[0] + ' button')].find((b) => b.textContent === "
                    "'Run').click();",
                    json::array({script_row("query-tracker")}));

    ASSERT_TRUE(driver->wait_until("window.__narration.includes('ended narration.wav 0.90')"))
        << driver->execute("return window.__narration;").dump();
    const json heard = driver->execute("return window.__narration.slice(0, 2);");
    EXPECT_EQ(heard, json::parse(R"(["playing narration.wav 0.90", "ended narration.wav 0.90"])"));
    const std::vector<SpeechRequest> speech = service.speech();
    ASSERT_FALSE(speech.empty());
    EXPECT_EQ(speech[0].body, json::parse(R"({"text": "Query Tracker -- every submission in one place",
                                               "voiceId": "eve", "provider": "grok"})"));
    EXPECT_EQ(speech[0].authorization, "Bearer tok-admin");
}

TEST_F(DemoMode, ThePanelOffersCanvasCaptureAndARecordButtonForEveryScript) {
    EXPECT_EQ(driver->text_of(driver->find_element("[data-demo-capture]")),
              "Capture method: Canvas Capture (~10fps)");
    EXPECT_EQ(driver->execute(R"js(
        const rows = [...document.querySelectorAll('[data-settings-tab=demo] [data-demo-script]')];
        return [rows.length, rows.filter((row) =>
            row.querySelector('button[title="Run demo and record as video"]') !== null).length];
    )js"),
              json::parse("[23, 23]"));
}

/// The save dialog once it shows (titled with the application's name, the window with the page's title).
std::string save_dialog() {
    std::string id;
    try {
        std::istringstream ids(run_tool({"xdotool", "search", "--onlyvisible", "--name", "^Vorlith$"}));
        std::getline(ids, id);
    } catch (const std::runtime_error&) {
        // xdotool fails while no window matches.
    }
    return id;
}

/// The first file in `folder` ending in `extension`, once one was written and closed, or nothing.
std::optional<std::filesystem::path> saved_file(const std::filesystem::path& folder,
                                                const std::string& extension) {
    for (int tries = 0; tries < 300; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == extension && entry.file_size() > 0) {
                return entry.path();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// WebKitGTK offers no WebM recording and records "video/mp4" only through a muxer that Debian 12's
// GStreamer lacks; the page's frames are then encoded to WebM by the web view's own VP8 encoder. The frames
// are checked while it records; the file the save dialog writes is read back by ffprobe.
TEST_F(DemoMode, ARecordingDrawsThePageIntoItsFramesAndSavesAWebmOfTheRunsLength) {
    driver->click(driver->find_element("input[role=switch][aria-label='Enable Marketing Tempo']"));
    driver->execute(R"js(
        window.__failures = [];
        const error = console.error;
        console.error = (...parts) => {
            window.__failures.push(parts.map(String).join(' '));
            error.apply(console, parts);
        };
        // Each frame's canvas, and when the first and the last frame were taken.
        window.__frameTimes = [];
        const Frame = window.VideoFrame;
        window.VideoFrame = class extends Frame {
            constructor(source, init) {
                window.__frameTimes.push(performance.now());
                super(source, init);
                window.__frames = source;
            }
        };
        // How much of the last frame differs from the page's background, and how many of its pixels have
        // the colour of the page's text.
        window.__frameShares = () => {
            const frame = window.__frames;
            const pixels = frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
            const rgb = (css) => css.match(/\d+/g).slice(0, 3).map(Number);
            const background = rgb(getComputedStyle(document.body).backgroundColor);
            const text = rgb(getComputedStyle(document.querySelector('[data-screen=workspace]')).color);
            const near = (at, colour, limit) => colour.every((value, i) => Math.abs(pixels[at + i] - value) <= limit);
            let drawn = 0;
            let lettering = 0;
            for (let at = 0; at < pixels.length; at += 4) {
                if (!near(at, background, 8)) drawn += 1;
                if (near(at, text, 24)) lettering += 1;
            }
            return {drawn: drawn / (pixels.length / 4), lettering};
        };
    )js");
    const std::string record =
        driver->find_element(script_row("query-tracker") + " button[title='Run demo and record as video']");
    driver->execute("arguments[0].scrollIntoView({block: 'center'});",
                    json::array({{{"element-6066-11e4-a52e-4f735466cecf", record}}}));
    driver->click(record);

    ASSERT_TRUE(driver->wait_until("window.__frames !== undefined && window.__frameShares().lettering > 500"))
        << driver->execute("return window.__frames && window.__frameShares();").dump();
    const json shares = driver->execute("return window.__frameShares();");
    EXPECT_GT(shares["drawn"].get<double>(), 0.02) << shares.dump();

    // The save dialog opens in Documents with the suggested name; Return saves there.
    std::string dialog;
    for (int tries = 0; tries < 600 && dialog.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        dialog = save_dialog();
    }
    ASSERT_FALSE(dialog.empty()) << driver->execute("return window.__failures;").dump();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run_tool({"xdotool", "windowfocus", "--sync", dialog, "key", "Return"});

    const std::optional<std::filesystem::path> video = saved_file(driver->home() / "Documents", ".webm");
    ASSERT_TRUE(video.has_value()) << driver->execute("return window.__failures;").dump();
    EXPECT_EQ(video->filename().string().rfind("demo-query-tracker-", 0), 0u) << *video;
    ASSERT_TRUE(driver->wait_until("![...document.querySelectorAll('[data-testid=demo-controls] span')]"
                                   ".some((badge) => badge.textContent === 'REC')"));
    EXPECT_EQ(driver->execute("return window.__failures.filter((line) => line.startsWith('[Demo]'));"),
              json::array());

    const json probe = json::parse(run_tool({"ffprobe", "-v", "error", "-show_entries",
                                             "stream=codec_type,codec_name:format=duration,format_name",
                                             "-of", "json", video->string()}));
    ASSERT_EQ(probe["streams"].size(), 1u) << probe.dump();
    EXPECT_EQ(probe["streams"][0]["codec_type"], "video");
    EXPECT_EQ(probe["streams"][0]["codec_name"], "vp8");
    EXPECT_EQ(probe["format"]["format_name"], "matroska,webm");
    const double frames_seconds =
        driver->execute("return (window.__frameTimes.at(-1) - window.__frameTimes[0]) / 1000;").get<double>();
    const double duration = std::stod(probe["format"]["duration"].get<std::string>());
    EXPECT_GT(frames_seconds, 1.0);
    EXPECT_NEAR(duration, frames_seconds, 0.5) << probe.dump();
}

} // namespace
} // namespace vorlith::testing
