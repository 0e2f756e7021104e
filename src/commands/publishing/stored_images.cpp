// SPDX-License-Identifier: MIT
#include "commands/publishing/project_files.hpp"
#include "commands/publishing/publishing.hpp"

#include "core/json.hpp"
#include "utils/ascii.hpp"
#include "utils/base64.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace vorlith {

namespace {

// Stores pictures below a project's manuscript folder: covers from an https or a data address,
// character portraits and entity images from an https address. Portraits and entity images pass
// their id, type and address checks before `store_download` touches the disk, while a cover checks
// its format, creates its folder and then judges the address in `cover_bytes`. Both routes fetch
// remote pictures through `download_image` and hold the whole picture in memory before writing it.
// Failures travel up as `Result` values, and the first one ends the save.
constexpr std::size_t max_entity_id_length = 128;
// Applies to types outside `known_entity_types`, as a listed type is accepted before its length is
// looked at.
constexpr std::size_t max_entity_type_length = 32;
// Plural names, since the type also serves as the folder name. The list is not closed:
// `validate_entity_type` accepts other names by their spelling.
constexpr std::array<std::string_view, 7> known_entity_types = {"characters", "locations", "objects", "items",
                                                                "world",      "events",    "factions"};

// Compares against the ASCII range directly, so the answer does not depend on the locale and bytes
// of multi-byte characters are refused.
bool is_ascii_lower(char c) {
    return c >= 'a' && c <= 'z';
}

/// True when the parsed host names this machine: "localhost" and its subdomains (one trailing dot
/// aside), 127.0.0.0/8, 0.0.0.0, ::, ::1 and the IPv4-mapped forms of those IPv4 addresses.
bool is_local_host(const Url& url) {
    switch (url.host_kind) {
    case HostKind::Domain: {
        std::string_view name = url.host;
        // A trailing dot marks a fully qualified name, so "api.localhost." has to be judged like
        // "api.localhost". The dot in ".localhost" keeps names such as "mylocalhost" from
        // matching.
        if (name.ends_with('.')) {
            name.remove_suffix(1);
        }
        return name == "localhost" || name.ends_with(".localhost") || name == "0.0.0.0";
    }
    case HostKind::Ipv4:
        return (url.ipv4 >> 24) == 127 || url.ipv4 == 0;
    case HostKind::Ipv6: {
        const auto& pieces = url.ipv6;
        // Covers the first five of the eight 16-bit pieces, the part that ::, ::1 and the mapped
        // form have in common. The sixth piece then tells them apart: 0 for the first two, 0xffff
        // for a mapped address.
        const bool zero_prefix =
            std::all_of(pieces.begin(), pieces.begin() + 5, [](auto p) { return p == 0; });
        if (zero_prefix && pieces[5] == 0 && pieces[6] == 0 && (pieces[7] == 0 || pieces[7] == 1)) {
            return true;
        }
        const bool mapped = zero_prefix && pieces[5] == 0xffff;
        return mapped && ((pieces[6] >> 8) == 127 || (pieces[6] == 0 && pieces[7] == 0));
    }
    // A missing host counts as not local, so `validate_remote_image_url` refuses it with its own
    // message before asking here.
    case HostKind::None:
        break;
    }
    return false;
}

/// One GET of `url` with a client of its own; the body of a 2xx answer.
Result<std::string> download_image(const Url& url, const ImageDownload& download) {
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return fail(fmt::format("Failed to download image: {}", client.error().message));
    }
    const HttpRequest request{.url = url.href(),
                              .headers = {},
                              .body = {},
                              .timeout = download.timeout,
                              .connect_timeout = std::nullopt,
                              .ca_file = download.ca_file,
                              .resolve = download.resolve,
                              .max_body_bytes = download.max_bytes,
                              .allow_address = download.allow_address};
    Result<HttpResponse> answer = client->get(request);
    if (!answer) {
        return fail(fmt::format("Failed to download image: {}", answer.error().message));
    }
    // Nothing but a picture is stored: an error page or a redirect's body would land under its name.
    if (!answer->succeeded()) {
        return fail(fmt::format("Failed to download image: HTTP {}", answer->status));
    }
    // A 2xx status can come with a body that failed to arrive, so the status alone does not prove
    // the picture is complete.
    if (answer->body_error) {
        return fail(fmt::format("Failed to read image data: {}", *answer->body_error));
    }
    // The body is a member of a local result and would be copied by a plain return; the move hands
    // over the buffer.
    return std::move(answer->body);
}

/// The bytes of a base64 "data:image" address: the text after its one comma, decoded.
Result<std::string> data_url_bytes(std::string_view image_url) {
    const std::size_t comma = image_url.find(',');
    // A second comma is refused as well as a missing one, which leaves no doubt about where the
    // data begins.
    if (comma == std::string_view::npos || image_url.find(',', comma + 1) != std::string_view::npos) {
        return fail("Invalid data URL format");
    }
    Result<std::string> bytes = base64_decode(image_url.substr(comma + 1));
    if (!bytes) {
        return fail(fmt::format("Failed to decode base64 image: {}", bytes.error().message));
    }
    return bytes;
}

/// A cover's bytes from an https address or a data address, judged by how `image_url` begins.
Result<std::string> cover_bytes(std::string_view image_url, const ImageDownload& download) {
    if (image_url.starts_with("http")) {
        Result<Url> url = validate_remote_image_url(image_url);
        if (!url) {
            return url.error();
        }
        return download_image(*url, download);
    }
    if (image_url.starts_with("data:image")) {
        return data_url_bytes(image_url);
    }
    return fail("Invalid image URL or data");
}

/// Creates `folder` below ".manuscript", downloads `url` and writes it there as `file_name`.
Result<std::string> store_download(std::string_view project_path, std::string_view folder, const Url& url,
                                   const std::string& file_name, const ImageDownload& download) {
    Result<std::filesystem::path> directory = publishing::manuscript_file(project_path, folder);
    if (!directory) {
        return directory.error();
    }
    // The folder is created before the download, so it stays behind, possibly empty, when the
    // download fails.
    if (Result<void> created = create_folders(*directory); !created) {
        return created.error();
    }
    // The write below starts after the whole body has arrived, so a failed download leaves an
    // existing picture of that name as it was.
    Result<std::string> bytes = download_image(url, download);
    if (!bytes) {
        return bytes.error();
    }
    const std::filesystem::path file = *directory / file_name;
    if (Result<void> written = write_file_in_place(file, *bytes); !written) {
        return written.error();
    }
    return file.string();
}

} // namespace

// Accepts 1 to 128 bytes of ASCII letters, digits, "-" and "_". The id becomes part of a file
// name, and with neither dots nor separators allowed it cannot name another folder.
Result<void> validate_entity_id(std::string_view id) {
    const bool valid = !id.empty() && id.size() <= max_entity_id_length &&
                       std::all_of(id.begin(), id.end(),
                                   [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; });
    return valid ? Result<void>() : fail("Invalid entity id");
}

// Accepts a listed type, or else 1 to 32 bytes of lower-case ASCII letters and "_". So
// "magic_items" passes, while "Objects" and "../x" do not. The type becomes a folder name, which
// is why separators and dots are excluded.
Result<void> validate_entity_type(std::string_view entity_type) {
    if (std::find(known_entity_types.begin(), known_entity_types.end(), entity_type) !=
        known_entity_types.end()) {
        return {};
    }
    const bool valid = !entity_type.empty() && entity_type.size() <= max_entity_type_length &&
                       std::all_of(entity_type.begin(), entity_type.end(),
                                   [](char c) { return is_ascii_lower(c) || c == '_'; });
    return valid ? Result<void>() : fail("Invalid entity type");
}

// Parses `text` and returns the parsed address, so callers download exactly what was checked and
// need not parse again. A data address fails here on its scheme, which is why `cover_bytes`
// handles those separately.
Result<Url> validate_remote_image_url(std::string_view text) {
    Result<Url> url = parse_url(text);
    if (!url) {
        return fail(fmt::format("Invalid image URL: {}", url.error().message));
    }
    if (url->scheme != "https") {
        return fail("Image URL must use https");
    }
    if (url->host_kind == HostKind::None) {
        return fail("Image URL has no host");
    }
    if (is_local_host(*url)) {
        return fail("Image URL host is not allowed");
    }
    return url;
}

// Writes one picture under two names and describes it in a JSON file. For the format "ebook" these
// are cover_ebook.png, a copy with the time in its name and cover_ebook.json; the path of the
// first is the answer. The writes are separate steps, so when a later one fails the earlier files
// stay.
Result<std::string> save_cover_image_with(std::string_view project_id, std::string_view project_path,
                                          std::string_view image_url, std::string_view format,
                                          const CoverMetadata& metadata, const ImageDownload& download) {
    // The format goes into three file names, where a "/" would split the name into a folder and a
    // file.
    if (format.find('/') != std::string_view::npos) {
        return fail(fmt::format("Invalid cover format \"{}\": it must not contain \"/\"", format));
    }
    // A NUL would end the path early once it reaches the system as a C string.
    if (Result<void> checked = check_no_nul("format", format); !checked) {
        return checked.error();
    }
    Result<std::filesystem::path> covers = publishing::manuscript_file(project_path, "covers");
    if (!covers) {
        return covers.error();
    }
    if (Result<void> created = create_folders(*covers); !created) {
        return created.error();
    }
    Result<std::string> bytes = cover_bytes(image_url, download);
    if (!bytes) {
        return bytes.error();
    }
    const std::filesystem::path main_file = *covers / fmt::format("cover_{}.png", format);
    if (Result<void> written = write_file_in_place(main_file, *bytes); !written) {
        return written.error();
    }
    // The time keeps this copy apart from earlier ones, whereas the main file has the same name
    // for each save of a format.
    const std::filesystem::path copy =
        *covers / fmt::format("cover_{}_{}.png", format, format_file_time_utc(clock_now()));
    if (Result<void> written = write_file_in_place(copy, *bytes); !written) {
        return written.error();
    }
    // A sorted object: its keys are written in ascending byte order.
    const sorted_json description = {
        {"author", metadata.author},
        {"created_at", now_rfc3339()},
        {"format", format},
        {"image_path", main_file.string()},
        {"project_id", project_id},
        {"subtitle", metadata.subtitle ? sorted_json(*metadata.subtitle) : sorted_json(nullptr)},
        {"title", metadata.title}};
    // Written last, so the picture that `image_path` names, the main file and not the timed copy,
    // is already in place.
    if (Result<void> written =
            write_file_in_place(*covers / fmt::format("cover_{}.json", format), description.dump(2));
        !written) {
        return written.error();
    }
    return main_file.string();
}

Result<std::string> save_cover_image(std::string_view project_id, std::string_view project_path,
                                     std::string_view image_url, std::string_view format,
                                     const CoverMetadata& metadata) {
    return save_cover_image_with(project_id, project_path, image_url, format, metadata, ImageDownload{});
}

// The id is checked first because it becomes part of the file name: "hero-1" is stored as
// characters/character_hero-1.png.
Result<std::string> save_character_portrait_with(std::string_view character_id, std::string_view project_path,
                                                 std::string_view image_url, const ImageDownload& download) {
    if (Result<void> valid = validate_entity_id(character_id); !valid) {
        return valid.error();
    }
    Result<Url> url = validate_remote_image_url(image_url);
    if (!url) {
        return url.error();
    }
    return store_download(project_path, "characters", *url, fmt::format("character_{}.png", character_id),
                          download);
}

Result<std::string> save_character_portrait(std::string_view character_id, std::string_view project_path,
                                            std::string_view image_url) {
    return save_character_portrait_with(character_id, project_path, image_url, ImageDownload{});
}

Result<std::string> save_entity_image_with(std::string_view entity_id, std::string_view entity_type,
                                           std::string_view project_path, std::string_view image_url,
                                           const ImageDownload& download) {
    if (Result<void> valid = validate_entity_id(entity_id); !valid) {
        return valid.error();
    }
    if (Result<void> valid = validate_entity_type(entity_type); !valid) {
        return valid.error();
    }
    Result<Url> url = validate_remote_image_url(image_url);
    if (!url) {
        return url.error();
    }
    // Two types get a singular prefix and the others keep their own name: "objects" with id "o1"
    // gives objects/object_o1.png, but "factions" with "f1" gives factions/factions_f1.png. An
    // entity of type "characters" becomes characters_c1.png, so it does not share a file with the
    // portrait character_c1.png in the same folder.
    const std::string_view prefix = entity_type == "objects"     ? "object"
                                    : entity_type == "locations" ? "location"
                                                                 : entity_type;
    return store_download(project_path, entity_type, *url, fmt::format("{}_{}.png", prefix, entity_id),
                          download);
}

Result<std::string> save_entity_image(std::string_view entity_id, std::string_view entity_type,
                                      std::string_view project_path, std::string_view image_url) {
    return save_entity_image_with(entity_id, entity_type, project_path, image_url, ImageDownload{});
}

} // namespace vorlith
