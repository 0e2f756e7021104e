// SPDX-License-Identifier: MIT
#include "platform/plugins/updater/update_manifest.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace vorlith::platform {

namespace {

// Turns the text of an update manifest into an offer, or into nothing when the running program is
// already as new. The text is parsed as JSON and its version compared with the running one; only a
// newer version leads on to the notes, the date and the platform's package, whose address must
// pass the scheme check. The helpers pass failures up as results, so a malformed member ends the
// reading with an error. Versions are ordered by their three numbers first, then by their
// pre-release texts, field by field.
std::vector<std::string_view> dot_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t dot = text.find('.');
        // Without a dot the count is npos, so substr takes the rest: "rc.1" gives "rc" and "1",
        // and an empty text gives one empty field. The fields are views into the caller's text,
        // which must outlive them.
        fields.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(dot + 1);
    }
}

// The cast matters because isdigit is undefined for negative char values. An empty field counts as
// numeric, as all_of holds for an empty range.
bool is_numeric(std::string_view field) {
    return std::all_of(field.begin(), field.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

/// Pre-release identifiers: numbers by value (shorter digits first, as they carry no leading zeros),
/// below texts, which compare in ASCII order; a longer list of equal fields comes later.
int compare_pre_release(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> left = dot_fields(a);
    const std::vector<std::string_view> right = dot_fields(b);
    for (std::size_t index = 0; index < std::min(left.size(), right.size()); ++index) {
        const std::string_view x = left[index];
        const std::string_view y = right[index];
        const bool x_numeric = is_numeric(x);
        const bool y_numeric = is_numeric(y);
        if (x_numeric != y_numeric) {
            return x_numeric ? -1 : 1;
        }
        // Length decides before the characters do, without converting to an integer that could
        // overflow: 9 comes before 10 because it has one digit against two, while a plain text
        // comparison would put "10" first.
        if (x_numeric && x.size() != y.size()) {
            return x.size() < y.size() ? -1 : 1;
        }
        if (const int order = x.compare(y); order != 0) {
            return order;
        }
    }
    // All shared fields are equal here, so the count decides: "rc" comes before "rc.1".
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

/// The text member `key` of `object`; absent is none, anything but a string an error.
Result<std::optional<std::string>> text_member(const json& object, std::string_view key,
                                               std::string_view where) {
    const auto found = object.find(key);
    // A JSON null is treated like a missing member, so it never reaches the string check.
    if (found == object.end() || found->is_null()) {
        return std::optional<std::string>();
    }
    if (!found->is_string()) {
        return fail(fmt::format("the update manifest's `{}{}` must be a string", where, key));
    }
    return std::optional<std::string>(found->get<std::string>());
}

Result<std::string> required_text(const json& object, std::string_view key, std::string_view where) {
    Result<std::optional<std::string>> text = text_member(object, key, where);
    if (!text) {
        return text.error();
    }
    // An empty string is refused like an absent one, so callers can rely on getting some text.
    if (!*text || (*text)->empty()) {
        return fail(fmt::format("the update manifest has no `{}{}`", where, key));
    }
    return **text;
}

} // namespace

// The first differing number decides: 1.2.0 against 1.10.0 stops at the minor numbers, 2 < 10, and
// gives -1. Callers may rely on the sign only, since the pre-release comparison can return other
// magnitudes.
int compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
    for (const auto& [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // A release ranks above its own pre-releases: 1.0.0 against 1.0.0-rc.1 gives 1, and two
    // releases with equal numbers give 0.
    if (a.pre_release.empty() || b.pre_release.empty()) {
        return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
    }
    return compare_pre_release(a.pre_release, b.pre_release);
}

Result<void> check_update_address(std::string_view url, bool loopback_http) {
    if (url.starts_with("https://") || (loopback_http && url.starts_with("http://"))) {
        return {};
    }
    return fail(fmt::format("refusing the update address \"{}\": updates come over https only", url));
}

Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view text, const SemanticVersion& running,
                                                        std::string_view platform, bool loopback_http) {
    // The false argument makes the parser return a discarded value instead of throwing on
    // malformed text.
    const json manifest = json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        return fail("the update manifest is not a JSON object");
    }
    UpdateOffer offer;
    Result<std::string> version = required_text(manifest, "version", "");
    if (!version) {
        return version.error();
    }
    Result<SemanticVersion> offered = parse_semantic_version(*version);
    if (!offered) {
        return fail(fmt::format("the update manifest's version is not a semantic version: \"{}\"", *version));
    }
    // An equal or older version ends the reading before the package is looked at, so such a
    // manifest may lack `platforms` without causing an error.
    if (compare_versions(*offered, running) <= 0) {
        return std::optional<UpdateOffer>();
    }
    offer.version = *version;
    Result<std::optional<std::string>> notes = text_member(manifest, "notes", "");
    Result<std::optional<std::string>> date = text_member(manifest, "pub_date", "");
    if (!notes || !date) {
        return notes ? date.error() : notes.error();
    }
    offer.notes = notes->value_or("");
    offer.date = date->value_or("");
    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object()) {
        return fail("the update manifest has no `platforms` object");
    }
    const auto package = platforms->find(platform);
    if (package == platforms->end() || !package->is_object()) {
        return fail(fmt::format("the update manifest offers no package of version {} for {}", offer.version,
                                platform));
    }
    const std::string where = fmt::format("platforms.{}.", platform);
    Result<std::string> url = required_text(*package, "url", where);
    Result<std::string> signature = required_text(*package, "signature", where);
    if (!url || !signature) {
        return url ? signature.error() : url.error();
    }
    // The package address comes from the manifest's content, so it is checked separately from the
    // endpoint that served the manifest.
    if (Result<void> allowed = check_update_address(*url, loopback_http); !allowed) {
        return allowed.error();
    }
    offer.url = *url;
    offer.signature = *signature;
    return std::optional<UpdateOffer>(std::move(offer));
}

} // namespace vorlith::platform
