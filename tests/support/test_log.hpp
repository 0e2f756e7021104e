// SPDX-License-Identifier: MIT
#pragma once

#include "diagnostics/error_forwarder.hpp"
#include "diagnostics/logger.hpp"
#include "support/temp_folder.hpp"

#include <fcntl.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vorlith::testing {

/// The process's logger while these tests run: its lines go to a file of its own, the error reports it
/// queues stay in `reports` (no forwarder sends them).
class TestLog {
public:
    static TestLog& instance() {
        static TestLog log;
        return log;
    }

    /// Everything logged from `mark` on.
    std::string since(std::size_t mark) const { return testing::read_text(m_file).substr(mark); }
    /// The place the next line will be logged at.
    std::size_t mark() const { return testing::read_text(m_file).size(); }

    std::shared_ptr<ReportQueue> reports = std::make_shared<ReportQueue>();
    bool registered = false;

private:
    TestLog() {
        registered = set_logger(m_logger).ok();
        set_max_log_level(LogLevel::Info);
    }

    testing::TempFolder m_folder;
    std::filesystem::path m_file = m_folder.path() / "log";
    int m_fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    BackendLogger m_logger{std::nullopt, reports, m_fd};
};

} // namespace vorlith::testing
