// SPDX-License-Identifier: MIT
// A vorlith-devhost started for one test: its announced address and token, and calls to its bridge.
#pragma once

#include "support/process.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vorlith::testing {

/// The devhost's first line: "VORLITH_DEVHOST http://127.0.0.1:{port} {token}".
inline const std::regex devhost_announcement(R"(VORLITH_DEVHOST http://127\.0\.0\.1:(\d+) ([0-9a-f]{64}))");

/// Starts the devhost with a HOME of its own (and `extra_environment` beside it), with `arguments` on its
/// command line and its standard error in `error_file` when one is given, and reads its announcement; the
/// process is ended with the session.
class DevhostSession {
public:
    explicit DevhostSession(const std::filesystem::path& home,
                            const std::vector<std::string>& extra_environment = {},
                            const std::vector<std::string>& arguments = {},
                            const std::optional<std::filesystem::path>& error_file = std::nullopt)
        : m_process(error_file
                        ? spawn_with_output(command_line(arguments), environment(home, extra_environment),
                                            *error_file)
                        : spawn_with_output(command_line(arguments), environment(home, extra_environment))),
          m_announcement(read_line(m_process.stdout_fd, 30'000)) {
        std::smatch parts;
        if (std::regex_match(m_announcement, parts, devhost_announcement)) {
            m_port = std::stoi(parts[1]);
            m_token = parts[2];
            m_client.emplace("127.0.0.1", m_port);
            m_client->set_read_timeout(120);
        }
    }
    DevhostSession(const DevhostSession&) = delete;
    DevhostSession& operator=(const DevhostSession&) = delete;
    ~DevhostSession() { terminate(m_process.pid); }

    /// True when the host announced its address and token.
    bool started() const { return m_client.has_value(); }
    /// The first line the host printed (for a failed start's message).
    const std::string& announcement() const { return m_announcement; }
    int port() const { return m_port; }
    const std::string& token() const { return m_token; }
    /// The read end of the host's standard output, after the announcement.
    int output() const { return m_process.stdout_fd; }
    httplib::Client& client() { return *m_client; }

    /// Posts `body` to the command's bridge route with the token: the status and the answer parsed as
    /// `Json` (ordered_json keeps the answer's key order), or status 0 and null when no answer came.
    template <class Json = nlohmann::json>
    std::pair<int, Json> post(const std::string& command, const std::string& body) {
        const httplib::Result reply = m_client->Post(
            "/ipc/" + command, {{"Authorization", "Bearer " + m_token}}, body, "application/json");
        EXPECT_TRUE(reply) << command;
        return reply ? std::pair{reply->status, Json::parse(reply->body)} : std::pair{0, Json()};
    }

    /// A call that must succeed: its answer (null, after a failed expectation, when it did not).
    nlohmann::json call(const std::string& command, const nlohmann::json& args) {
        auto [status, answer] = post(command, args.dump());
        EXPECT_EQ(status, 200) << command << ": " << answer.dump();
        return status == 200 ? answer : nlohmann::json();
    }

private:
    static std::vector<std::string> command_line(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{VORLITH_DEVHOST};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }
    static std::vector<std::string> environment(const std::filesystem::path& home,
                                                const std::vector<std::string>& extra) {
        std::vector<std::string> variables = application_environment(home, false);
        variables.insert(variables.end(), extra.begin(), extra.end());
        return variables;
    }

    ChildProcess m_process;
    std::string m_announcement;
    int m_port = 0;
    std::string m_token;
    std::optional<httplib::Client> m_client;
};

} // namespace vorlith::testing
