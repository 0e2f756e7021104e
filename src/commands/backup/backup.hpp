// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

class Runtime;

/// The command rows of the backup family.
std::span<const CommandRow> backup_command_rows();

/// What one backup wrote.
struct BackupResult {
    /// The archive's full path (invalid UTF-8 replaced).
    std::string path;
    /// The archive's size on disk, 0 when it could not be read.
    std::uint64_t bytes = 0;
    /// How many older archives of the project the rotation deleted.
    std::uint64_t removed = 0;
};

/// The result's three keys in field order.
void to_json(json& out, const BackupResult& result);

/// How many archives a rotation keeps when the caller names no number.
inline constexpr std::uint64_t default_kept_backups = 10;

/// The project name fit for file names: Unicode letters and digits, space, "-" and "_" kept, every other
/// character one "_", then trimmed; "Project" when nothing is left.
std::string safe_name(std::string_view project_name);

/// "Vorlith Backups" / the safe name, inside the user's documents folder.
std::filesystem::path default_backup_dir(std::string_view project_name);

/// Writes the project folder into "{safe name} {local time}.zip" in `backup_dir` (created when missing,
/// refused inside the project), then deletes the archives of the project beyond `keep` (0 keeps all) that
/// were last written longest ago, never the new one. A failed backup removes its partial file. Backups into
/// one partial file run one after the other. Blocks.
Result<BackupResult> write_backup(const std::filesystem::path& project_dir,
                                  const std::filesystem::path& backup_dir, std::string_view project_name,
                                  std::uint64_t keep);

/// The row: `write_backup` on the blocking pool, into `dest_dir` unless it is absent or blank, which
/// means the default folder; `keep` absent means `default_kept_backups`. Refuses arguments holding NUL.
Result<BackupResult> backup_project(Runtime& runtime, std::string_view project_path,
                                    std::string_view project_name, const std::optional<std::string>& dest_dir,
                                    std::optional<std::uint64_t> keep);

/// The row: `default_backup_dir` as text, computed only; nothing is created.
Result<std::string> get_default_backup_dir(std::string_view project_name);

} // namespace vorlith
