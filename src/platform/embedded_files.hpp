// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorlith::platform {

/// One interface file compiled into the program, Brotli-compressed, keyed by its URL path.
struct EmbeddedFile {
    std::string_view path;
    std::string_view content_type;
    std::span<const std::uint8_t> compressed;
    std::size_t size = 0;
    /// For HTML pages: the policy sources ("'sha256-…'") of the page's inline scripts.
    std::span<const std::string_view> inline_script_digests;
};

/// The table the build generates from the interface's dist folder, with the packaged definition.
struct EmbeddedTable {
    /// Sorted by path (byte order), so lookups can bisect.
    std::span<const EmbeddedFile> files;
    /// The policy sources ("'sha256-…'") of every script file.
    std::span<const std::string_view> script_digests;
    /// The application definition's JSON text and its window icon (raw RGBA).
    std::string_view definition_json;
    std::span<const std::uint8_t> icon_rgba;

    /// The file whose path equals `path` exactly (case-sensitive), or null.
    const EmbeddedFile* find(std::string_view path) const;
};

/// The table compiled into this program (defined by the generated source).
const EmbeddedTable& embedded_table();

/// The served bytes of a file; an error when the stored bytes are not the Brotli stream of `file.size` bytes.
Result<std::string> decompress(const EmbeddedFile& file);

} // namespace vorlith::platform
