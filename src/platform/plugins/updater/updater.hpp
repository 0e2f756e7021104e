// SPDX-License-Identifier: MIT
#pragma once

#include "platform/definition.hpp"
#include "platform/plugins/updater/package.hpp"

#include <filesystem>
#include <mutex>
#include <optional>

namespace vorlith::platform {

/// The updater of one run: it asks the endpoints for a newer version, downloads and verifies the
/// offered package beside the program and installs it over the program. One request at a time; the
/// others wait.
class Updater {
public:
    /// `running`: this program's version; `program`: the file an update replaces, empty where the host
    /// only checks.
    Updater(UpdaterSettings settings, SemanticVersion running, std::filesystem::path program);

    /// Asks each endpoint in turn for its manifest until one answers; the offer when it names a newer
    /// version, which the next download fetches. The error is the last endpoint's.
    Result<std::optional<UpdateOffer>> check();

    /// Downloads and verifies the offered package, reporting progress; it waits beside the program for
    /// `install`.
    Result<void> download(const ProgressSink& progress);

    /// Puts the downloaded package in place of the program; it runs at the next start.
    Result<void> install();

private:
    Result<std::string> fetch_manifest(const std::string& endpoint) const;

    UpdaterSettings m_settings;
    SemanticVersion m_running;
    std::filesystem::path m_program;
    std::mutex m_mutex;
    std::optional<UpdateOffer> m_offer;
    std::optional<StagedPackage> m_staged;
};

} // namespace vorlith::platform
