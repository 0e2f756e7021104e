// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "platform/plugins/updater/minisign.hpp"
#include "platform/plugins/updater/update_manifest.hpp"

#include <filesystem>
#include <functional>

namespace vorlith::platform {

/// Receives the download's progress events: {"event": "Started", "data": {"contentLength"?}}, then
/// {"event": "Progress", "data": {"chunkLength"}} per piece, then {"event": "Finished"}.
using ProgressSink = std::function<void(const json& event)>;

/// A downloaded and verified package in a temporary file beside the program, flushed and executable. The
/// file goes away with this object unless it was installed.
class StagedPackage {
public:
    StagedPackage(std::filesystem::path file, std::filesystem::path program);
    StagedPackage(StagedPackage&& other) noexcept;
    StagedPackage& operator=(StagedPackage&&) = delete;
    ~StagedPackage();

    /// Renames the package over the program in one step; on failure the program stays as it was and the
    /// package is deleted.
    Result<void> install();

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::filesystem::path m_program;
};

/// Downloads the package of `offer` into a temporary file beside `program`, checking its signature
/// against `key` as the bytes arrive. Only a whole file whose signature and trusted comment both verify
/// is kept; any failure deletes the file and leaves the program untouched.
Result<StagedPackage> download_package(const UpdateOffer& offer, const MinisignKey& key,
                                       const std::filesystem::path& program, bool loopback_http,
                                       const ProgressSink& progress);

} // namespace vorlith::platform
