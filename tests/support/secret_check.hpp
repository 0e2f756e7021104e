// SPDX-License-Identifier: MIT
#pragma once

#include "support/fake_service.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace vorlith::testing {

/// One output a secret must never reach: what it is ("progress", "stderr", "log file", ...) and its text.
struct CapturedOutput {
    std::string what;
    std::string text;
};

/// Succeeds when the (non-empty) secret occurs in none of the outputs; the failure names each holding it.
inline ::testing::AssertionResult secret_absent(std::string_view secret,
                                                const std::vector<CapturedOutput>& outputs) {
    if (secret.empty()) {
        return ::testing::AssertionFailure() << "an empty secret would be found everywhere";
    }
    std::string holders;
    for (const CapturedOutput& output : outputs) {
        if (output.text.find(secret) != std::string::npos) {
            holders += (holders.empty() ? "" : ", ") + output.what;
        }
    }
    if (!holders.empty()) {
        return ::testing::AssertionFailure() << "the secret appears in " << holders;
    }
    return ::testing::AssertionSuccess();
}

/// The bodies of the crash reports the fake received, as outputs a secret must not reach.
inline std::vector<CapturedOutput> crash_report_bodies(const FakeService& service) {
    std::vector<CapturedOutput> bodies;
    for (const ReceivedRequest& request : service.requests()) {
        if (request.path.ends_with("/api/crash-report")) {
            bodies.push_back({"crash report " + std::to_string(bodies.size() + 1), request.body});
        }
    }
    return bodies;
}

/// Captures what the process writes to standard error (descriptor 2, so std::cerr and the logger too)
/// while it lives.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile()), m_saved(::dup(STDERR_FILENO)) {
        if (m_file == nullptr || m_saved < 0) {
            throw std::runtime_error("cannot capture standard error");
        }
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() {
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::fclose(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Everything written so far, as the output "stderr".
    CapturedOutput output() const {
        std::cerr.flush();
        std::fflush(stderr);
        std::string text;
        char buffer[4096];
        for (ssize_t count =
                 ::pread(::fileno(m_file), buffer, sizeof buffer, static_cast<off_t>(text.size()));
             count > 0;
             count = ::pread(::fileno(m_file), buffer, sizeof buffer, static_cast<off_t>(text.size()))) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return {"stderr", text};
    }

private:
    std::FILE* m_file;
    int m_saved;
};

} // namespace vorlith::testing
