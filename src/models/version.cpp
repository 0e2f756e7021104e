// SPDX-License-Identifier: MIT
#include "models/version.hpp"

#include "models/record_reader.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace vorlith {

namespace {

using record_reader::Value;

// Writes a version's snapshot as compact JSON text, reads it back strictly, and derives a
// version's summary from it. Reading parses the text into a tree of values, then record_fields
// puts each record's fields in the order of the name lists here, and small helpers copy them by
// index into the structs, stopping at the first failure. Writing appends the text directly when
// the main strings are valid UTF-8 and otherwise goes through a JSON tree. The key names written
// must match these lists, or stored snapshots could not be read again.
constexpr std::array<std::string_view, 2> snapshot_fields = {"chapters", "project_metadata"};
// The order matters twice: the readers below address fields by their index here, and a record
// given as an array is matched by position. Moving a name means changing both the index pairs and
// the accepted array form.
constexpr std::array<std::string_view, 5> chapter_fields = {"chapter_id", "title", "content", "word_count",
                                                            "order_index"};

// "details" has a list of its own because an array-form chapter must have exactly as many values
// as chapter_fields has names. Adding it there would make five-value arrays fail.
constexpr std::array<std::string_view, 1> chapter_extra_fields = {"details"};
constexpr std::array<bool, 1> chapter_extra_optional = {true};
constexpr std::array<std::string_view, 7> details_fields = {"parent_id", "status", "pov_character", "labels",
                                                            "color",     "scenes", "revisions"};
constexpr std::array<std::string_view, 7> scene_fields = {
    "scene_id", "title", "content", "word_count", "order_index", "created_at", "updated_at"};
constexpr std::array<std::string_view, 6> revision_fields = {
    "revision_id", "content_snapshot", "change_description", "word_count", "created_at", "author"};

/// Reads each string field of `fields` at its index into its target.
template <class Targets> Result<void> read_strings(const std::vector<const Value*>& fields, Targets targets) {
    for (auto [index, text] : targets) {
        Result<std::string> read = record_reader::read_string(*fields[index]);
        if (!read) {
            return read.error();
        }
        *text = std::move(read).value();
    }
    return {};
}

template <class Targets>
Result<void> read_optional_strings(const std::vector<const Value*>& fields, Targets targets) {
    // Optional concerns the value, not the key: the callers' record_fields calls require each key,
    // so a null value gives none while a missing key has already failed.
    for (auto [index, text] : targets) {
        Result<std::optional<std::string>> read = record_reader::read_optional_string(fields[index]);
        if (!read) {
            return read.error();
        }
        *text = std::move(read).value();
    }
    return {};
}

template <class Targets> Result<void> read_numbers(const std::vector<const Value*>& fields, Targets targets) {
    for (auto [index, number] : targets) {
        Result<std::int32_t> read = record_reader::read_i32(*fields[index]);
        if (!read) {
            return read.error();
        }
        *number = *read;
    }
    return {};
}

Result<SceneSnapshot> read_scene_snapshot(const Value& value) {
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct SceneSnapshot", scene_fields);
    if (!fields) {
        return fields.error();
    }
    SceneSnapshot scene;
    // All pairs of one std::array must have the same type, so strings, numbers and optional
    // strings go through three separate helpers. Their order also decides which fault is reported:
    // a wrong title is named before a wrong word_count.
    Result<void> read =
        read_strings(*fields, std::array{std::pair{0, &scene.scene_id}, std::pair{1, &scene.title},
                                         std::pair{2, &scene.content}});
    if (read) {
        read = read_numbers(*fields,
                            std::array{std::pair{3, &scene.word_count}, std::pair{4, &scene.order_index}});
    }
    if (read) {
        read = read_optional_strings(
            *fields, std::array{std::pair{5, &scene.created_at}, std::pair{6, &scene.updated_at}});
    }
    if (!read) {
        return read.error();
    }
    return scene;
}

Result<RevisionSnapshot> read_revision(const Value& value) {
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct RevisionSnapshot", revision_fields);
    if (!fields) {
        return fields.error();
    }
    RevisionSnapshot revision;
    // Index 5, the author, is read here with the other required strings; index 4, created_at, may
    // be null and follows later.
    Result<void> read = read_strings(
        *fields, std::array{std::pair{0, &revision.revision_id}, std::pair{1, &revision.content_snapshot},
                            std::pair{2, &revision.change_description}, std::pair{5, &revision.author}});
    if (read) {
        read = read_numbers(*fields, std::array{std::pair{3, &revision.word_count}});
    }
    if (read) {
        read = read_optional_strings(*fields, std::array{std::pair{4, &revision.created_at}});
    }
    if (!read) {
        return read.error();
    }
    return revision;
}

Result<ChapterDetails> read_details(const Value& value) {
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct ChapterDetails", details_fields);
    if (!fields) {
        return fields.error();
    }
    ChapterDetails details;
    // `labels` is read as one optional text like the others here, not as a list.
    Result<void> read = read_optional_strings(
        *fields, std::array{std::pair{0, &details.parent_id}, std::pair{1, &details.status},
                            std::pair{2, &details.pov_character}, std::pair{3, &details.labels},
                            std::pair{4, &details.color}});
    if (!read) {
        return read.error();
    }
    // Index 5 is the scene list and index 6 the revision list. Both keys must hold arrays: an
    // empty one is fine, null is refused.
    Result<std::vector<SceneSnapshot>> scenes =
        record_reader::read_list<SceneSnapshot>(*(*fields)[5], read_scene_snapshot);
    if (!scenes) {
        return scenes.error();
    }
    Result<std::vector<RevisionSnapshot>> revisions =
        record_reader::read_list<RevisionSnapshot>(*(*fields)[6], read_revision);
    if (!revisions) {
        return revisions.error();
    }
    // The lists are moved in only after both were read; a fault in either fails the chapter that
    // holds these details.
    details.scenes = std::move(scenes).value();
    details.revisions = std::move(revisions).value();
    return details;
}

/// The optional "details" member of a chapter object; the array form has none.
Result<std::optional<ChapterDetails>> read_chapter_details(const Value& value) {
    if (value.kind != Value::Kind::Object) {
        return std::optional<ChapterDetails>();
    }
    // A second pass over the same object that looks only for "details" and skips the five main
    // keys. It also refuses a repeated "details".
    Result<std::vector<const Value*>> fields = record_reader::record_fields(
        value, "struct ChapterSnapshot", chapter_extra_fields, chapter_extra_optional);
    if (!fields) {
        return fields.error();
    }
    // Only an absent key means no details. An explicit null reaches read_details and fails there
    // as a wrong type, which is why chapter_json leaves the key out.
    if ((*fields)[0] == nullptr) {
        return std::optional<ChapterDetails>();
    }
    Result<ChapterDetails> details = read_details(*(*fields)[0]);
    if (!details) {
        return details.error();
    }
    return std::optional<ChapterDetails>(std::move(details).value());
}

Result<ChapterSnapshot> read_chapter_snapshot(const Value& value) {
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct ChapterSnapshot", chapter_fields);
    if (!fields) {
        return fields.error();
    }
    ChapterSnapshot chapter;
    // The index and pointer pairs follow chapter_fields: 0 to 2 are the strings, 3 and 4 the
    // numbers.
    for (auto [index, text] :
         {std::pair{0, &chapter.chapter_id}, {1, &chapter.title}, {2, &chapter.content}}) {
        Result<std::string> read = record_reader::read_string(*(*fields)[index]);
        if (!read) {
            return read.error();
        }
        *text = std::move(read).value();
    }
    for (auto [index, number] : {std::pair{3, &chapter.word_count}, {4, &chapter.order_index}}) {
        Result<std::int32_t> read = record_reader::read_i32(*(*fields)[index]);
        if (!read) {
            return read.error();
        }
        *number = *read;
    }
    // Given the whole chapter value, not the fields found above, because "details" is not among
    // them. It comes last, so faults in the five main fields are reported first.
    Result<std::optional<ChapterDetails>> details = read_chapter_details(value);
    if (!details) {
        return details.error();
    }
    chapter.details = std::move(details).value();
    return chapter;
}

// Every key is written, with null for an absent text, because the readers treat a missing key in
// details, scenes or revisions as a failure.
json details_json(const ChapterDetails& details) {
    json scenes = json::array();
    for (const SceneSnapshot& scene : details.scenes) {
        scenes.push_back(json{{"scene_id", scene.scene_id},
                              {"title", scene.title},
                              {"content", scene.content},
                              {"word_count", scene.word_count},
                              {"order_index", scene.order_index},
                              {"created_at", text_or_null(scene.created_at)},
                              {"updated_at", text_or_null(scene.updated_at)}});
    }
    json revisions = json::array();
    for (const RevisionSnapshot& revision : details.revisions) {
        revisions.push_back(json{{"revision_id", revision.revision_id},
                                 {"content_snapshot", revision.content_snapshot},
                                 {"change_description", revision.change_description},
                                 {"word_count", revision.word_count},
                                 {"created_at", text_or_null(revision.created_at)},
                                 {"author", revision.author}});
    }
    return json{{"parent_id", text_or_null(details.parent_id)},
                {"status", text_or_null(details.status)},
                {"pov_character", text_or_null(details.pov_character)},
                {"labels", text_or_null(details.labels)},
                {"color", text_or_null(details.color)},
                {"scenes", std::move(scenes)},
                {"revisions", std::move(revisions)}};
}

/// The compact text of a chapter's details; text that is not UTF-8 fails with the writer's message.
Result<std::string> details_text(const ChapterDetails& details) {
    try {
        // With its default handler the writer throws on invalid UTF-8; the catch turns that into a
        // failed Result.
        return details_json(details).dump();
    } catch (const json::exception& fault) {
        return fail(fault.what());
    }
}

json chapter_json(const ChapterSnapshot& chapter) {
    json object = json::object();
    object["chapter_id"] = chapter.chapter_id;
    object["title"] = chapter.title;
    object["content"] = chapter.content;
    object["word_count"] = chapter.word_count;
    object["order_index"] = chapter.order_index;
    // Left out when absent, never written as null, which read_details would refuse.
    if (chapter.details) {
        object["details"] = details_json(*chapter.details);
    }
    return object;
}

/// The snapshot through a JSON tree, whose writer refuses invalid UTF-8 with its own message.
Result<std::string> snapshot_through_tree(const VersionSnapshot& snapshot) {
    json chapters = json::array();
    for (const ChapterSnapshot& chapter : snapshot.chapters) {
        chapters.push_back(chapter_json(chapter));
    }
    json object = json::object();
    object["chapters"] = std::move(chapters);
    object["project_metadata"] = snapshot.project_metadata;
    // Building the tree only copies the strings; their encoding is checked by the writer, so dump
    // is the call that has to be guarded.
    try {
        return object.dump();
    } catch (const json::exception& fault) {
        return fail(fault.what());
    }
}

/// Appends valid UTF-8 as a JSON string, escaped as the tree's compact writer escapes it: the quote and
/// the backslash, "\b", "\f", "\n", "\r" and "\t", every other control character below U+0020 as
/// "\u00xx"; everything else as it is.
void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    // Bytes that need no escape are copied in runs rather than one by one. For a"b the quote at
    // index 1 flushes "a", run_start becomes 2, the escaped quote is appended, and the "b" follows
    // after the loop.
    std::size_t run_start = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed,
        // fall below 0x20 and be escaped, which would break multi-byte characters.
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        out.append(text.substr(run_start, index - run_start));
        run_start = index + 1;
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            fmt::format_to(std::back_inserter(out), "\\u{:04x}", byte);
            break;
        }
    }
    // Appends the rest after the last escape. When the final byte was escaped, run_start equals
    // the size and substr gives an empty view.
    out.append(text.substr(run_start));
    out.push_back('"');
}

// Covers the strings that write_snapshot escapes itself. The texts inside a chapter's details are
// not looked at here; details_text writes those through the tree and reports their faults.
bool is_valid_utf8_snapshot(const VersionSnapshot& snapshot) {
    return is_valid_utf8(snapshot.project_metadata) &&
           std::all_of(snapshot.chapters.begin(), snapshot.chapters.end(),
                       [](const ChapterSnapshot& chapter) {
                           return is_valid_utf8(chapter.chapter_id) && is_valid_utf8(chapter.title) &&
                                  is_valid_utf8(chapter.content);
                       });
}

} // namespace

void to_json(json& out, const Version& version) {
    out = json::object();
    out["id"] = version.id;
    out["project_id"] = version.project_id;
    out["version_number"] = version.version_number;
    out["description"] = version.description;
    out["author"] = version.author;
    out["created_at"] = version.created_at;
    // Goes out as the stored snapshot text, so a reader of this object has to parse that text in a
    // second step.
    out["snapshot_data"] = version.snapshot_data;
}

// Carries the two totals in place of the snapshot text, so a listing need not send the chapters.
void to_json(json& out, const VersionSummary& summary) {
    out = json::object();
    out["id"] = summary.id;
    out["project_id"] = summary.project_id;
    out["version_number"] = summary.version_number;
    out["description"] = summary.description;
    out["author"] = summary.author;
    out["created_at"] = summary.created_at;
    out["total_chapters"] = summary.total_chapters;
    out["total_words"] = summary.total_words;
}

// Written directly rather than through a JSON tree: a snapshot holds the whole book, and the tree would
// copy every chapter's text and then escape it slowly. Both give the same bytes.
Result<std::string> write_snapshot(const VersionSnapshot& snapshot) {
    if (!is_valid_utf8_snapshot(snapshot)) {
        return snapshot_through_tree(snapshot);
    }
    // Adds up the text lengths so that the output is usually allocated once. For one chapter and
    // 1600 bytes in all, 1600 + 100 for escapes + 256 for keys and numbers reserves 1956. Details
    // are not counted; the string grows if the estimate is too low.
    std::size_t size = snapshot.project_metadata.size();
    for (const ChapterSnapshot& chapter : snapshot.chapters) {
        size += chapter.chapter_id.size() + chapter.title.size() + chapter.content.size();
    }
    std::string out;
    out.reserve(size + size / 16 + 128 * (snapshot.chapters.size() + 1));
    out.append("{\"chapters\":[");
    for (const ChapterSnapshot& chapter : snapshot.chapters) {
        // The first chapter is recognised by its address, which works only while the loop variable
        // is a reference into the list.
        if (&chapter != &snapshot.chapters.front()) {
            out.push_back(',');
        }
        out.append("{\"chapter_id\":");
        append_json_string(out, chapter.chapter_id);
        out.append(",\"title\":");
        append_json_string(out, chapter.title);
        out.append(",\"content\":");
        append_json_string(out, chapter.content);
        fmt::format_to(std::back_inserter(out), ",\"word_count\":{},\"order_index\":{}", chapter.word_count,
                       chapter.order_index);
        if (chapter.details) {
            // The details are complete JSON text already, so they are appended as they are and not
            // escaped again. A failure here abandons the partly built output.
            Result<std::string> details = details_text(*chapter.details);
            if (!details) {
                return details.error();
            }
            out.append(",\"details\":").append(*details);
        }
        out.push_back('}');
    }
    out.append("],\"project_metadata\":");
    append_json_string(out, snapshot.project_metadata);
    out.push_back('}');
    return out;
}

Result<VersionSnapshot> read_snapshot(std::string_view text) {
    // `parsed` owns the tree that the field pointers below refer to, so it has to stay alive until
    // both fields have been read.
    Result<Value> parsed = record_reader::parse(text);
    if (!parsed) {
        return parsed.error();
    }
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(*parsed, "struct VersionSnapshot", snapshot_fields);
    if (!fields) {
        return fields.error();
    }
    // Chapters are read before the metadata, so when both are at fault the chapter's fault is
    // reported. A missing or repeated top-level key has already failed above.
    Result<std::vector<ChapterSnapshot>> chapters =
        record_reader::read_list<ChapterSnapshot>(*(*fields)[0], read_chapter_snapshot);
    if (!chapters) {
        return chapters.error();
    }
    Result<std::string> metadata = record_reader::read_string(*(*fields)[1]);
    if (!metadata) {
        return metadata.error();
    }
    return VersionSnapshot{.chapters = std::move(chapters).value(),
                           .project_metadata = std::move(metadata).value()};
}

VersionSummary summarise_version(Version version) {
    // The texts are moved out of the by-value parameter. snapshot_data is left alone because it is
    // still read below.
    VersionSummary summary{.id = std::move(version.id),
                           .project_id = std::move(version.project_id),
                           .version_number = version.version_number,
                           .description = std::move(version.description),
                           .author = std::move(version.author),
                           .created_at = std::move(version.created_at)};
    Result<VersionSnapshot> snapshot = read_snapshot(version.snapshot_data);
    // An unreadable snapshot is not an error here: the summary is returned with the totals at
    // their defaults, so one such version does not stop a listing.
    if (!snapshot) {
        return summary;
    }
    // Summed as unsigned because signed overflow would be undefined, whereas this wraps. Negative
    // counts still add up properly: 10 and -5 give 5 after wrapping. A sum one above 2147483647
    // comes out as -2147483648 when cast back.
    std::uint32_t words = 0;
    for (const ChapterSnapshot& chapter : snapshot->chapters) {
        words += static_cast<std::uint32_t>(chapter.word_count);
    }
    summary.total_chapters = static_cast<std::int32_t>(snapshot->chapters.size());
    summary.total_words = static_cast<std::int32_t>(words);
    return summary;
}

} // namespace vorlith
