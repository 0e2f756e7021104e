// SPDX-License-Identifier: MIT
#include "support/gui/page_events.hpp"

#include <stdexcept>

namespace vorlith::testing {

// Lets a test watch the native events that reach the page. The recorder goes in first, because
// reading back depends on the list it creates in the page's window object; installing it again
// empties that list, and loading a new page loses it.
void record_page_events(WebDriverSession& driver) {
    driver.execute(R"js(
        window.__recordedEvents = [];
        window.__VORLITH_IPC__ = {emit(name, payload) { window.__recordedEvents.push({name, payload}); }};
    )js");
}

void post_from_page(WebDriverSession& driver, const std::string& cmd) {
    try {
        // The zero time-out lets the script return before the message is posted, so the driver can
        // usually answer first.
        driver.execute(
            "const cmd = arguments[0];"
            "setTimeout(() => window.webkit.messageHandlers.vorlith.postMessage({cmd, args: {}}), 0);",
            json::array({cmd}));
    } catch (const std::runtime_error&) {
        // The program went away before the driver received the script's result.
    }
}

json recorded_events(WebDriverSession& driver, std::size_t count) {
    // Past its deadline the script still hands over what it has, as JSON text, instead of leaving
    // the driver waiting.
    const json events =
        driver.execute_async(R"js(
        const [count, limit, done] = arguments;
        const deadline = Date.now() + limit;
        const check = () => {
          if (window.__recordedEvents.length >= count || Date.now() > deadline) {
            done(JSON.stringify(window.__recordedEvents));
          } else {
            setTimeout(check, 10);
          }
        };
        check();
    )js",
                             json::array({count, std::chrono::milliseconds(wait_limit).count()}));
    json parsed = json::parse(events.get<std::string>());
    // A short list means the deadline passed; a longer one than `count` is returned whole.
    if (parsed.size() < count) {
        throw std::runtime_error("the page received only " + parsed.dump());
    }
    return parsed;
}

} // namespace vorlith::testing
