// SPDX-License-Identifier: MIT
#pragma once

#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlith::testing {

/// One entry of a test archive. A name ending in "/" is a folder entry.
struct ZipFixtureEntry {
    std::string name;
    std::string bytes;
    /// Encrypted with AES-256 under this password when not empty.
    std::string password;
    /// Stored as it is rather than deflated.
    bool stored = false;
};

/// Writes an archive holding the entries in this order (test set-up only; throws on failure).
inline void write_zip(const std::filesystem::path& path, const std::vector<ZipFixtureEntry>& entries) {
    int code = ZIP_ER_OK;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create " + path.string());
    }
    for (const ZipFixtureEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.name.ends_with('/')) {
            index =
                zip_dir_add(archive, entry.name.substr(0, entry.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
        } else if (zip_source_t* source =
                       zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)) {
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
            }
        }
        const auto added = static_cast<zip_uint64_t>(index);
        if (index < 0 || (entry.stored && zip_set_file_compression(archive, added, ZIP_CM_STORE, 0) != 0) ||
            (!entry.password.empty() &&
             zip_file_set_encryption(archive, added, ZIP_EM_AES_256, entry.password.c_str()) != 0)) {
            zip_discard(archive);
            throw std::runtime_error("cannot add " + entry.name);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

/// The script that writes the archives libzip will not (python3 zip_variants KIND ...; see its usage).
inline const std::string zip_variants = std::string(VORLITH_FIXTURES) + "/formats/zip_variants.py";

} // namespace vorlith::testing
