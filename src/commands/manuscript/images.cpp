// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "core/app_handle.hpp"
#include "utils/base64.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

struct ImageType {
    std::string_view ending;
    std::string_view mime;
};

constexpr std::array<ImageType, 5> image_types{{
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
}};

std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

/// The image type of a path by its lower-cased ending, or null for any other file.
const ImageType* image_type_of(std::string_view path) {
    const std::string lowered = lower_ascii(path);
    for (const ImageType& type : image_types) {
        if (lowered.ends_with(type.ending)) {
            return &type;
        }
    }
    return nullptr;
}

/// The folders an image may come from: the project folder when it really is one, then the two
/// application data folders.
std::vector<fs::path> allowed_folders(const std::optional<std::string>& project_path, const AppHandle* app) {
    std::vector<fs::path> folders;
    if (project_path && !trim_white_space(*project_path).empty()) {
        if (is_project_folder(*project_path)) {
            folders.emplace_back(*project_path);
        }
    }
    if (app != nullptr) {
        folders.push_back(app->app_data_dir());
        folders.push_back(app->app_local_data_dir());
    }
    return folders;
}

/// True when `inner` lies within `outer`, compared by whole path components.
bool lies_within(const fs::path& outer, const fs::path& inner) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

} // namespace

Result<std::string> read_image_as_data_url(std::string_view file_path,
                                           const std::optional<std::string>& project_path,
                                           const AppHandle* app) {
    const std::vector<fs::path> folders = allowed_folders(project_path, app);
    if (folders.empty()) {
        return fail("No project is open");
    }
    std::error_code error;
    const fs::path canonical = fs::canonical(fs::path(file_path), error);
    if (error) {
        return fail(fmt::format("Invalid path {}: {}", file_path, error.message()));
    }
    const bool allowed = std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
        std::error_code unresolved;
        const fs::path root = fs::canonical(folder, unresolved);
        return !unresolved && lies_within(root, canonical);
    });
    if (!allowed) {
        return fail(fmt::format("Access denied: {} is outside the allowed directories", file_path));
    }
    const ImageType* type = image_type_of(file_path);
    // Both names must be pictures: a link named like one must not serve another kind of file.
    if (type == nullptr || image_type_of(canonical.string()) == nullptr) {
        return fail(fmt::format("Access denied: {} is not a PNG, JPEG, GIF or WebP image", file_path));
    }
    Result<std::string> bytes = read_file_bytes(canonical);
    if (!bytes) {
        return fail(fmt::format("Failed to read image file: {}", bytes.error().message));
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    return fmt::format("data:{};base64,{}", type->mime, base64_encode({data, bytes->size()}));
}

} // namespace vorlith
