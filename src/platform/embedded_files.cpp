// SPDX-License-Identifier: MIT
#include "platform/embedded_files.hpp"

#include <brotli/decode.h>
#include <fmt/format.h>

#include <algorithm>

namespace vorlith::platform {

// Finds interface files by URL path and inflates their Brotli bytes on demand. The lookup bisects,
// so it depends on the table being sorted; decompression fills a fresh string and leaves the
// table's bytes as they are.
const EmbeddedFile* EmbeddedTable::find(std::string_view path) const {
    const auto found =
        std::lower_bound(files.begin(), files.end(), path,
                         [](const EmbeddedFile& file, std::string_view key) { return file.path < key; });
    // The bisection yields the first path not less than the key: with "/a" and "/c" stored, "/b"
    // lands on "/c", so equality is still checked.
    if (found == files.end() || found->path != path) {
        return nullptr;
    }
    return &*found;
}

Result<std::string> decompress(const EmbeddedFile& file) {
    std::string bytes(file.size, '\0');
    std::size_t written = bytes.size();
    const BrotliDecoderResult result =
        BrotliDecoderDecompress(file.compressed.size(), file.compressed.data(), &written,
                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    // The decoder sets `written` to what it produced, so a valid stream that is too short fails as
    // well.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || written != file.size) {
        return fail(fmt::format("embedded file {} is damaged", file.path));
    }
    return bytes;
}

} // namespace vorlith::platform
