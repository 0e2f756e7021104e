// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace vorlith {

/// Replaces the whole content of the file `target` with `text` so that a reader, or the file after a crash,
/// sees the complete old text or the complete new text, never a mixture. Creates missing parent folders,
/// writes a temporary file beside the target ("{file name}.{random}.tmp", created exclusively and never
/// through a symbolic link), syncs it to the disk and renames it over the target; on failure the
/// temporary file is removed and the target is untouched. Overlapping calls for one target each write
/// their own temporary file, so the target ends as one of their texts. Thread-safe.
Result<void> atomic_write(const std::filesystem::path& target, std::string_view text);

/// The two halves of `atomic_write`, for a caller with work to do between them: `write` makes the missing
/// parent folders and writes and syncs the temporary file, `replace` renames it over the target. Dropped
/// without `replace`, the temporary file is removed and the target is untouched.
class StagedFile {
public:
    static Result<StagedFile> write(const std::filesystem::path& target, std::string_view text);

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    /// Puts the text in place; on failure the temporary file is removed.
    Result<void> replace();

private:
    StagedFile(std::filesystem::path target, std::filesystem::path temporary)
        : m_target(std::move(target)), m_temporary(std::move(temporary)) {}

    std::filesystem::path m_target;
    std::filesystem::path m_temporary; // empty once renamed or removed
};

/// Creates `folder` and its missing parents (0777 before the umask); an existing folder is no error.
/// Fails with `cannot create folder "{folder}": {reason}`.
Result<void> create_folders(const std::filesystem::path& folder);

/// Writes `bytes` to `target` in place, creating or truncating it: no temporary file, so a failure
/// part-way can leave an incomplete file. Creates no folder. Fails with `cannot write "{target}": {reason}`.
Result<void> write_file_in_place(const std::filesystem::path& target, std::string_view bytes);

/// Creates or truncates `target` (0666 before the umask) for a writer that writes in place and answers
/// its descriptor, which the caller closes. Fails with `cannot write "{target}": {reason}`.
Result<int> create_file_in_place(const std::filesystem::path& target);

/// Writes every byte to `descriptor`, resuming after partial writes and interruptions; 0 or the errno of
/// the failure.
int write_all(int descriptor, std::string_view bytes);

} // namespace vorlith
