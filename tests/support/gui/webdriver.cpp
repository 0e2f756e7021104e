// SPDX-License-Identifier: MIT
#include "support/gui/webdriver.hpp"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace vorlith::testing {

namespace {

// A script that waits in the page (`wait_until`) may run for the whole wait, and its answer takes longer
// still.
constexpr auto script_limit = wait_limit + std::chrono::seconds(30);
// The limits are nested so that the innermost ends first: a page wait of `wait_limit`, the
// driver's script timeout 30 seconds later, and the HTTP read timeout 30 seconds after that. A
// slow script is then reported by the driver and not as a missing answer.
constexpr auto answer_limit = script_limit + std::chrono::seconds(30);
// The member of an element look-up's answer that holds the element's id; `find` reads it.
constexpr const char* element_key = "element-6066-11e4-a52e-4f735466cecf";

/// A port that was free a moment ago, chosen by the system.
int free_port() {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Port 0 in the zeroed address lets the system choose; `getsockname` then overwrites `address`
    // with the port it chose.
    if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(socket_fd);
        throw std::runtime_error("no free port");
    }
    close(socket_fd);
    return ntohs(address.sin_port);
}

/// Held while a driver starts its browser, across the test processes of the machine: the driver picks the
/// browser's inspector port itself, and two drivers starting at once can pick the same one.
class LaunchLock {
public:
    // Blocks until no other process holds the lock. O_CLOEXEC matters because a flock belongs to
    // the open file: a driver that inherited the descriptor would keep the lock after this process
    // closed its own.
    LaunchLock()
        : m_fd(::open((std::filesystem::temp_directory_path() / "vorlith-webdriver-launch.lock").c_str(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) {
            throw std::runtime_error("the WebDriver launch lock cannot be taken");
        }
    }
    // Closing the descriptor gives up the lock; the file itself stays for the next process.
    ~LaunchLock() { ::close(m_fd); }
    LaunchLock(const LaunchLock&) = delete;
    LaunchLock& operator=(const LaunchLock&) = delete;

private:
    int m_fd;
};

} // namespace

WebDriverSession::WebDriverSession(const std::string& binary, const std::vector<std::string>& environment)
    : m_binary(binary) {
    // Held to the end of the constructor, so past the answer to the session request, by which time
    // the browser has been started.
    const LaunchLock launching;
    const int port = free_port();
    std::vector<std::string> variables = application_environment(m_home.path(), true);
    variables.insert(variables.end(), environment.begin(), environment.end());
    m_driver = spawn_process({"WebKitWebDriver", "--port=" + std::to_string(port)}, variables);
    m_client = std::make_unique<httplib::Client>("127.0.0.1", port);
    m_client->set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(answer_limit).count(), 0);
    // Any HTTP answer counts as listening, whatever its status.
    if (!eventually([&] { return static_cast<bool>(m_client->Get("/status")); })) {
        throw std::runtime_error("WebKitWebDriver did not start listening");
    }
    const json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           // Pages are awaited by `wait_for_page`; the driver's own wait only slows the first command.
           {{"pageLoadStrategy", "none"},
            {"timeouts", {{"script", std::chrono::milliseconds(script_limit).count()}}},
            {"webkitgtk:browserOptions", {{"binary", binary}, {"args", json::array()}}}}}}}};
    // Set last, because the paths of all later commands are built from it. `command` needs
    // `m_client`, so the client has to exist before this call.
    m_session = command("POST", "/session", capabilities).at("sessionId").get<std::string>();
}

// The process list is taken before the session and the driver are ended: once a parent is gone its
// children move elsewhere in the process tree and `descendants` would miss them. The destructor is
// defined here because `unique_ptr` needs the complete `httplib::Client` to delete it.
WebDriverSession::~WebDriverSession() {
    // The application and its web processes; one that started itself again is no longer the session's.
    const std::vector<pid_t> programs = descendants(m_driver);
    if (!m_session.empty()) {
        try {
            command("DELETE", "/session/" + m_session);
        } catch (const std::exception&) {
            // The application may already be gone; the driver is ended below either way.
        }
    }
    terminate(m_driver);
    for (const pid_t program : programs) {
        end_process(program);
    }
}

// Sends one request and returns the `value` member of the answer. A missing answer, an unreadable
// one and an error from the driver all become a `std::runtime_error`, which `wait_for_page` and
// `click` rely on for their retries. `body` is used for POST alone; its default is sent as "{}",
// since WebDriver expects a JSON object even where there is nothing to say.
json WebDriverSession::command(const std::string& method, const std::string& path, const json& body) {
    httplib::Result result = method == "GET"      ? m_client->Get(path)
                             : method == "DELETE" ? m_client->Delete(path)
                                                  : m_client->Post(path, body.dump(), "application/json");
    if (!result) {
        throw std::runtime_error(method + " " + path + ": no answer from WebKitWebDriver");
    }
    // With exceptions turned off, malformed JSON gives a discarded value, so the error below can
    // quote the body.
    const json answer = json::parse(result->body, nullptr, false);
    if (answer.is_discarded() || !answer.contains("value")) {
        throw std::runtime_error(method + " " + path + ": unreadable answer " + result->body);
    }
    const json& value = answer["value"];
    // The error code comes first in the text, as in "no such element: …", and `click` matches on
    // that prefix. An object with an `error` member counts as a failure even if a script returned
    // it.
    if (value.is_object() && value.contains("error")) {
        throw std::runtime_error(value["error"].get<std::string>() + ": " + value.value("message", ""));
    }
    return value;
}

void WebDriverSession::wait_for_page(const std::string& url) {
    // Both parts are needed: the session does not wait for pages, so the document before this one
    // may still be there and already be "complete". The address is compared exactly.
    const bool loaded = eventually([&] {
        try {
            const json state = execute("return [location.href, document.readyState];");
            return state[0] == url && state[1] == "complete";
        } catch (const std::runtime_error&) {
            // Scripts fail while the first document is being replaced; the next round sees the page.
            return false;
        }
    });
    if (!loaded) {
        throw std::runtime_error("the page " + url + " did not finish loading");
    }
}

// `script` is the body of a function and finds the elements of the array `args` in `arguments`.
json WebDriverSession::execute(const std::string& script, const json& args) {
    return command("POST", "/session/" + m_session + "/execute/sync", {{"script", script}, {"args", args}});
}

json WebDriverSession::execute_async(const std::string& script, const json& args) {
    return command("POST", "/session/" + m_session + "/execute/async", {{"script", script}, {"args", args}});
}

// The polling runs inside the page, so one request covers the whole wait. `arguments[0]` is the
// limit in milliseconds and the driver's callback comes last. The condition is tested before the
// deadline, so even a limit of 0 gets one check; after that it is tested about every 10 ms.
bool WebDriverSession::wait_until(const std::string& condition, std::chrono::milliseconds limit) {
    // The condition goes into the script's text: the page's content policy refuses code built at run time.
    const std::string script = "const holds = () => (" + condition + ");" + R"js(
        const done = arguments[arguments.length - 1];
        const deadline = Date.now() + arguments[0];
        const check = () => {
          if (holds()) done(true);
          else if (Date.now() > deadline) done(false);
          else setTimeout(check, 10);
        };
        check();
    )js";
    return execute_async(script, json::array({limit.count()})).get<bool>();
}

std::string WebDriverSession::title() {
    return command("GET", "/session/" + m_session + "/title").get<std::string>();
}

std::string WebDriverSession::url() {
    return command("GET", "/session/" + m_session + "/url").get<std::string>();
}

json WebDriverSession::window_rect() {
    return command("GET", "/session/" + m_session + "/window/rect");
}

// Without `x` and `y` in the request the window keeps its position.
json WebDriverSession::set_window_rect(int width, int height) {
    return command("POST", "/session/" + m_session + "/window/rect", {{"width", width}, {"height", height}});
}

// When nothing matches, the driver answers with an error and `command` throws, so an id is
// returned only for an element that was found.
std::string WebDriverSession::find(const std::string& strategy, const std::string& selector) {
    const json found =
        command("POST", "/session/" + m_session + "/element", {{"using", strategy}, {"value", selector}});
    return found.at(element_key).get<std::string>();
}

std::string WebDriverSession::find_element(const std::string& css) {
    return find("css selector", css);
}

std::string WebDriverSession::find_element_by_xpath(const std::string& xpath) {
    return find("xpath", xpath);
}

// Stays in force for the session's later look-ups. Only `implicit` is sent, which leaves the
// script timeout from the constructor as it was.
void WebDriverSession::set_implicit_wait(std::chrono::milliseconds limit) {
    command("POST", "/session/" + m_session + "/timeouts", {{"implicit", limit.count()}});
}

bool WebDriverSession::is_displayed(const std::string& element) {
    return command("GET", "/session/" + m_session + "/element/" + element + "/displayed").get<bool>();
}

void WebDriverSession::click(const std::string& element) {
    // A dialog still opening, or a moment's overlay, takes the click on a busy machine: the click is tried
    // again until the element takes it.
    std::string refusal;
    // `refusal` lives outside the lambda so that the last reason is still there to throw when the
    // time runs out.
    const bool clicked = eventually(
        [&] {
            try {
                command("POST", "/session/" + m_session + "/element/" + element + "/click");
                return true;
            } catch (const std::runtime_error& error) {
                refusal = error.what();
                // Only these two errors can pass by waiting. Another one, such as a stale element,
                // leaves the lambda at once instead of being tried again.
                if (!refusal.starts_with("element click intercepted") &&
                    !refusal.starts_with("element not interactable")) {
                    throw;
                }
                return false;
            }
        },
        wait_limit, std::chrono::milliseconds(100));
    if (!clicked) {
        throw std::runtime_error(refusal);
    }
}

void WebDriverSession::context_click_at(int x, int y) {
    // The order is the gesture: the pointer has to be at the point before the button goes down.
    // Button 2 is the right one.
    const json steps = json::array({
        {{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x}, {"y", y}},
        {{"type", "pointerDown"}, {"button", 2}},
        {{"type", "pointerUp"}, {"button", 2}},
    });
    const json mouse = {
        {"type", "pointer"}, {"id", "mouse"}, {"parameters", {{"pointerType", "mouse"}}}, {"actions", steps}};
    command("POST", "/session/" + m_session + "/actions", {{"actions", json::array({mouse})}});
    // Clears the pointer state the driver keeps between action requests, so that the next gesture
    // does not start from this one.
    command("DELETE", "/session/" + m_session + "/actions");
}

std::string WebDriverSession::text_of(const std::string& element) {
    return command("GET", "/session/" + m_session + "/element/" + element + "/text").get<std::string>();
}

void WebDriverSession::send_keys(const std::string& element, const std::string& text) {
    command("POST", "/session/" + m_session + "/element/" + element + "/value", {{"text", text}});
}

// The executable tells the application from other programs below the driver, such as web
// processes. `/proc/<pid>/exe` holds a resolved path, so `m_binary` is resolved too; a relative
// path or a symbolic link would not compare equal.
pid_t WebDriverSession::application_pid() const {
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::canonical(m_binary, error);
    for (const pid_t pid : descendants(m_driver)) {
        const std::filesystem::path exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        // A process that ended after it was listed has no readable link and is passed over.
        if (!error && exe == wanted) {
            return pid;
        }
    }
    throw std::runtime_error("the application " + m_binary + " is not running below the driver");
}

} // namespace vorlith::testing
