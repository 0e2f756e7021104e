// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"
#include "commands/version/common.hpp"
#include "commands/version/version.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <unistd.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

/// The version being restored: its snapshot text and number.
struct StoredVersion {
    std::string snapshot_data;
    std::int32_t version_number = 0;
};

/// A chapter row of the project as the restore found it, with its file's text and its row's details.
struct CurrentChapter {
    ChapterSnapshot snapshot;
    std::string file_path;
};

/// One chapter of the restored snapshot: its new id and file, and the chapter of the project whose id
/// its `chapter_id` names, whose scenes, history and details it takes over.
struct Placement {
    const ChapterSnapshot* chapter = nullptr;
    std::string id;
    std::string file_path;
    const CurrentChapter* takes_over = nullptr;
};

/// What one restore reads, writes and leaves for removal after the commit.
struct Plan {
    std::int32_t restored_number = 0;
    std::string now;
    std::vector<CurrentChapter> current;
    std::vector<Placement> placements;
    /// The new id of each restored chapter by its snapshot's `chapter_id`; the first of two equal ones wins.
    std::map<std::string, std::string, std::less<>> new_ids;
    /// Files, relative to the project folder, that go after the commit unless a new row names them.
    std::vector<std::string> old_paths;
    std::vector<std::string> new_paths;
};

std::optional<std::string> new_id_of(const Plan& plan, const std::optional<std::string>& source) {
    if (!source) {
        return std::nullopt;
    }
    const auto found = plan.new_ids.find(*source);
    return found == plan.new_ids.end() ? std::nullopt : std::optional<std::string>(found->second);
}

/// The text of a project file, "" when it cannot be read or its path leaves the project folder.
std::string text_or_empty(const Result<ProjectFiles>& files, std::string_view relative_path) {
    Result<fs::path> file = files ? files->resolve(relative_path) : files.error();
    if (!file) {
        return {};
    }
    Result<std::string> text = read_text_file(*file);
    return text ? std::move(text).value() : std::string();
}

Result<std::vector<CurrentChapter>> read_current(db::Connection& connection, std::string_view project_id,
                                                 std::string_view project_path) {
    Result<std::vector<CurrentChapter>> rows = connection.query_rows(
        "SELECT id, title, file_path, order_index, word_count, parent_id, status, pov_character, labels, "
        "color "
        "FROM chapters WHERE project_id = ?1 ORDER BY order_index",
        {project_id}, [](db::Row& row) {
            return CurrentChapter{
                .snapshot = {.chapter_id = row.text(0),
                             .title = row.text(1),
                             .word_count = row.int32(4),
                             .order_index = row.int32(3),
                             .details = ChapterDetails{.parent_id = row.optional_text(5),
                                                       .status = row.optional_text(6),
                                                       .pov_character = row.optional_text(7),
                                                       .labels = row.optional_text(8),
                                                       .color = row.optional_text(9)}},
                .file_path = row.text(2)};
        });
    if (!rows) {
        return rows.error();
    }
    // A folder that cannot be resolved leaves every chapter's content empty, as a missing file does.
    const Result<ProjectFiles> files = ProjectFiles::open(project_path);
    for (CurrentChapter& chapter : *rows) {
        chapter.snapshot.content = text_or_empty(files, chapter.file_path);
    }
    return rows;
}

/// Gives each snapshot chapter its new id and file, and the chapter of the project it takes over.
void place_chapters(Plan& plan, const std::vector<ChapterSnapshot>& chapters) {
    for (const ChapterSnapshot& chapter : chapters) {
        Placement placement{.chapter = &chapter, .id = new_uuid_v4()};
        placement.file_path = fmt::format("chapters/{}.md", placement.id);
        if (plan.new_ids.emplace(chapter.chapter_id, placement.id).second) {
            const auto found =
                std::find_if(plan.current.begin(), plan.current.end(), [&](const CurrentChapter& current) {
                    return current.snapshot.chapter_id == chapter.chapter_id;
                });
            placement.takes_over = found == plan.current.end() ? nullptr : &*found;
        }
        plan.new_paths.push_back(placement.file_path);
        plan.placements.push_back(std::move(placement));
    }
}

bool is_taken_over(const Plan& plan, const CurrentChapter& chapter) {
    return std::any_of(plan.placements.begin(), plan.placements.end(),
                       [&](const Placement& placement) { return placement.takes_over == &chapter; });
}

/// Fills in the scenes and revisions of a chapter the restore removes, so that the safety version holds
/// them. A scene file goes after the commit only when it could be read.
Result<void> keep_belongings(db::Connection& connection, const Result<ProjectFiles>& files, Plan& plan,
                             CurrentChapter& chapter) {
    ChapterDetails& details = *chapter.snapshot.details;
    struct SceneRow {
        SceneSnapshot scene;
        std::string file_path;
    };
    Result<std::vector<SceneRow>> scenes = connection.query_rows(
        "SELECT id, title, file_path, order_index, word_count, created_at, updated_at FROM scenes "
        "WHERE chapter_id = ?1 ORDER BY order_index",
        {chapter.snapshot.chapter_id}, [](db::Row& row) {
            return SceneRow{.scene = {.scene_id = row.text(0),
                                      .title = row.text(1),
                                      .word_count = row.int32(4),
                                      .order_index = row.int32(3),
                                      .created_at = row.optional_text(5),
                                      .updated_at = row.optional_text(6)},
                            .file_path = row.text(2)};
        });
    if (!scenes) {
        return scenes.error();
    }
    for (SceneRow& row : *scenes) {
        Result<fs::path> file = files ? files->resolve(row.file_path) : files.error();
        Result<std::string> text = file ? read_text_file(*file) : file.error();
        if (text) {
            row.scene.content = std::move(text).value();
            plan.old_paths.push_back(row.file_path);
        }
        details.scenes.push_back(std::move(row.scene));
    }
    Result<std::vector<RevisionSnapshot>> revisions = connection.query_rows(
        "SELECT id, content_snapshot, change_description, COALESCE(word_count, 0), created_at, author "
        "FROM revisions WHERE chapter_id = ?1 ORDER BY created_at, rowid",
        {chapter.snapshot.chapter_id}, [](db::Row& row) {
            return RevisionSnapshot{.revision_id = row.text(0),
                                    .content_snapshot = row.text(1),
                                    .change_description = row.text(2),
                                    .word_count = row.int32(3),
                                    .created_at = row.optional_text(4),
                                    .author = row.text(5)};
        });
    if (!revisions) {
        return revisions.error();
    }
    details.revisions = std::move(revisions).value();
    return {};
}

/// The current chapters as the safety version records them: a chapter the restore keeps under the id it
/// takes, so that restoring the safety version finds it again; a removed one under its own id, with its
/// scenes and revisions.
std::vector<ChapterSnapshot> safety_chapters(const Plan& plan) {
    std::vector<ChapterSnapshot> chapters;
    for (const CurrentChapter& current : plan.current) {
        ChapterSnapshot chapter = current.snapshot;
        if (is_taken_over(plan, current)) {
            chapter.chapter_id = *new_id_of(plan, current.snapshot.chapter_id);
        }
        std::optional<std::string>& parent = chapter.details->parent_id;
        if (std::optional<std::string> moved = new_id_of(plan, parent)) {
            parent = std::move(moved);
        }
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

/// Stores the current chapters as the version that undoes the restore.
Result<void> store_safety_version(db::Connection& connection, std::string_view project_id, const Plan& plan) {
    const std::int32_t number = version_detail::next_version_number(connection, project_id);
    Result<std::string> snapshot = write_snapshot(VersionSnapshot{.chapters = safety_chapters(plan)});
    if (!snapshot) {
        return snapshot.error();
    }
    return version_detail::insert_version(
        connection,
        Version{.id = new_uuid_v4(),
                .project_id = std::string(project_id),
                .version_number = number,
                .description = fmt::format("Auto-snapshot before restoring v{}", plan.restored_number),
                .author = "System",
                .created_at = plan.now,
                .snapshot_data = std::move(snapshot).value()});
}

/// The details a new row starts with: those of the chapter it takes over, else those its record holds.
ChapterDetails row_details(const Placement& placement) {
    if (placement.takes_over != nullptr) {
        return *placement.takes_over->snapshot.details;
    }
    return placement.chapter->details.value_or(ChapterDetails{});
}

/// Writes each snapshot chapter to its new file, then inserts its row without a parent; the first failure
/// ends it.
Result<void> write_chapters(db::Connection& connection, std::string_view project_id,
                            std::string_view project_path, const Plan& plan, const VersionSeams& seams) {
    for (const Placement& placement : plan.placements) {
        Result<fs::path> file = resolve_project_file(project_path, placement.file_path);
        if (!file) {
            return file.error();
        }
        if (Result<void> written = seams.write_chapter(*file, placement.chapter->content); !written) {
            return written.error();
        }
        const ChapterDetails details = row_details(placement);
        Result<std::size_t> inserted = connection.execute(
            "INSERT INTO chapters (id, project_id, title, file_path, order_index, word_count, status, "
            "pov_character, labels, color, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10, ?11, ?11)",
            {placement.id, project_id, placement.chapter->title, placement.file_path,
             placement.chapter->order_index, placement.chapter->word_count, details.status,
             details.pov_character, details.labels, details.color, plan.now});
        if (!inserted) {
            return inserted.error();
        }
    }
    return {};
}

/// A column of another table that refers to a chapter.
struct ChapterReference {
    std::string table;
    std::string column;
};

std::string quoted_name(std::string_view name) {
    std::string quoted = "\"";
    for (char character : name) {
        quoted.append(character == '"' ? "\"\"" : std::string(1, character));
    }
    return quoted + "\"";
}

/// Every column the schema declares a reference to `chapters` with, but the chapters' own parent link.
Result<std::vector<ChapterReference>> chapter_references(db::Connection& connection) {
    return connection.query_rows(
        "SELECT m.name, f.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
        "WHERE m.type = 'table' AND f.\"table\" = 'chapters' AND m.name <> 'chapters' ORDER BY m.name",
        {}, [](db::Row& row) { return ChapterReference{.table = row.text(0), .column = row.text(1)}; });
}

/// Moves everything that refers to a kept chapter (scenes, revisions, snapshots, edits, planning
/// links…) onto its new row.
Result<void> move_references(db::Connection& connection, const Plan& plan) {
    Result<std::vector<ChapterReference>> references = chapter_references(connection);
    if (!references) {
        return references.error();
    }
    for (const ChapterReference& reference : *references) {
        const std::string sql = fmt::format("UPDATE {0} SET {1} = ?1 WHERE {1} = ?2",
                                            quoted_name(reference.table), quoted_name(reference.column));
        for (const Placement& placement : plan.placements) {
            if (placement.takes_over == nullptr) {
                continue;
            }
            Result<std::size_t> moved =
                connection.execute(sql, {placement.id, placement.takes_over->snapshot.chapter_id});
            if (!moved) {
                return moved.error();
            }
        }
    }
    return {};
}

Result<void> add_revision(db::Connection& connection, std::string_view project_id,
                          std::string_view chapter_id, const RevisionSnapshot& revision) {
    Result<std::size_t> inserted = connection.execute(
        "INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "word_count, "
        "created_at, author) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        {revision.revision_id, project_id, chapter_id, revision.content_snapshot, revision.change_description,
         revision.word_count, revision.created_at, revision.author});
    if (!inserted) {
        return inserted.error();
    }
    return {};
}

/// Keeps the text a restore replaces in a kept chapter as one of its revisions, when it had body words.
Result<void> keep_replaced_texts(db::Connection& connection, std::string_view project_id, const Plan& plan) {
    for (const Placement& placement : plan.placements) {
        if (placement.takes_over == nullptr) {
            continue;
        }
        const std::string& replaced = placement.takes_over->snapshot.content;
        const std::uint32_t words = count_body_words(replaced);
        if (replaced == placement.chapter->content || words == 0) {
            continue;
        }
        const RevisionSnapshot revision{
            .revision_id = new_uuid_v4(),
            .content_snapshot = replaced,
            .change_description = fmt::format("Before restoring v{}", plan.restored_number),
            .word_count = static_cast<std::int32_t>(
                std::min<std::uint32_t>(words, std::numeric_limits<std::int32_t>::max())),
            .created_at = plan.now,
            .author = "Writer"};
        if (Result<void> kept = add_revision(connection, project_id, placement.id, revision); !kept) {
            return kept;
        }
    }
    return {};
}

/// `id` when no row of `table` has it yet, else a new one.
Result<std::string> free_id(db::Connection& connection, std::string_view table, const std::string& id) {
    Result<std::int64_t> taken =
        connection.query_row(fmt::format("SELECT COUNT(*) FROM {} WHERE id = ?1", table), {id},
                             [](db::Row& row) { return row.int64(0); });
    if (!taken) {
        return taken.error();
    }
    return *taken == 0 && !id.empty() ? id : new_uuid_v4();
}

Result<void> recreate_scene(db::Connection& connection, std::string_view project_id,
                            std::string_view project_path, Plan& plan, const Placement& placement,
                            const SceneSnapshot& scene, const VersionSeams& seams) {
    Result<std::string> id = free_id(connection, "scenes", scene.scene_id);
    if (!id) {
        return id.error();
    }
    std::string file_path = fmt::format("chapters/scenes/{}.md", *id);
    Result<fs::path> file = resolve_project_file(project_path, file_path);
    if (!file) {
        return file.error();
    }
    if (Result<void> written = seams.write_chapter(*file, scene.content); !written) {
        return written;
    }
    Result<std::size_t> inserted = connection.execute(
        "INSERT INTO scenes (id, chapter_id, project_id, title, order_index, word_count, file_path, "
        "created_at, "
        "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, COALESCE(?8, ?10), COALESCE(?9, ?10))",
        {*id, placement.id, project_id, scene.title, scene.order_index, scene.word_count, file_path,
         scene.created_at, scene.updated_at, plan.now});
    if (!inserted) {
        return inserted.error();
    }
    plan.new_paths.push_back(std::move(file_path));
    return {};
}

/// Brings back the scenes and revisions that the record of a chapter the project no longer has holds.
Result<void> recreate_belongings(db::Connection& connection, std::string_view project_id,
                                 std::string_view project_path, Plan& plan, const VersionSeams& seams) {
    for (const Placement& placement : plan.placements) {
        if (placement.takes_over != nullptr || !placement.chapter->details) {
            continue;
        }
        for (const SceneSnapshot& scene : placement.chapter->details->scenes) {
            Result<void> made =
                recreate_scene(connection, project_id, project_path, plan, placement, scene, seams);
            if (!made) {
                return made;
            }
        }
        for (RevisionSnapshot revision : placement.chapter->details->revisions) {
            Result<std::string> id = free_id(connection, "revisions", revision.revision_id);
            if (!id) {
                return id.error();
            }
            revision.revision_id = std::move(id).value();
            revision.created_at = revision.created_at.value_or(plan.now);
            if (Result<void> kept = add_revision(connection, project_id, placement.id, revision); !kept) {
                return kept;
            }
        }
    }
    return {};
}

/// Copies the comments of each restored chapter's `chapter_id` to its new id; the old file goes after the
/// commit.
Result<void> carry_comments(std::string_view project_path, Plan& plan) {
    for (const Placement& placement : plan.placements) {
        const std::string& source = placement.chapter->chapter_id;
        if (!check_file_name_component(source)) {
            continue;
        }
        const std::string old_path = fmt::format("{}/{}.json", comments_folder, source);
        Result<fs::path> file = resolve_project_file(project_path, old_path);
        Result<std::optional<std::string>> comments =
            file ? read_text_file_if_present(*file) : Result<std::optional<std::string>>(file.error());
        if (!comments) {
            return comments.error();
        }
        if (!*comments) {
            continue;
        }
        if (Result<void> saved = save_chapter_comments(project_path, placement.id, **comments); !saved) {
            return saved;
        }
        plan.old_paths.push_back(old_path);
        plan.new_paths.push_back(fmt::format("{}/{}.json", comments_folder, placement.id));
    }
    return {};
}

/// Deletes the old rows; the schema takes what still hangs from them.
Result<void> delete_old_rows(db::Connection& connection, const Plan& plan) {
    for (const CurrentChapter& current : plan.current) {
        Result<std::size_t> deleted =
            connection.execute("DELETE FROM chapters WHERE id = ?1", {current.snapshot.chapter_id});
        if (!deleted) {
            return deleted.error();
        }
    }
    return {};
}

/// Links each new row to its parent's new row.
Result<void> link_parents(db::Connection& connection, const Plan& plan) {
    for (const Placement& placement : plan.placements) {
        std::optional<std::string> parent;
        if (placement.takes_over != nullptr) {
            parent = new_id_of(plan, placement.takes_over->snapshot.details->parent_id);
        }
        if (!parent && placement.chapter->details) {
            parent = new_id_of(plan, placement.chapter->details->parent_id);
        }
        if (!parent || *parent == placement.id) {
            continue;
        }
        Result<std::size_t> linked =
            connection.execute("UPDATE chapters SET parent_id = ?1 WHERE id = ?2", {*parent, placement.id});
        if (!linked) {
            return linked.error();
        }
    }
    return {};
}

/// Removes the old files that no new row names: regular files, directly or through a link (the link goes,
/// not its target). Failures are passed over.
void remove_old_files(std::string_view project_path, const Plan& plan) {
    for (const std::string& old_path : plan.old_paths) {
        if (std::find(plan.new_paths.begin(), plan.new_paths.end(), old_path) != plan.new_paths.end()) {
            continue;
        }
        Result<fs::path> file = resolve_project_file(project_path, old_path);
        std::error_code ignored;
        if (file && fs::is_regular_file(*file, ignored)) {
            (void)::unlink(file->c_str());
        }
    }
}

/// Reads the project's chapters, places the snapshot's and keeps what the removed ones hold.
Result<Plan> make_plan(db::Connection& connection, std::string_view project_id, std::string_view project_path,
                       const StoredVersion& stored, const VersionSnapshot& snapshot) {
    Plan plan{.restored_number = stored.version_number, .now = now_rfc3339()};
    Result<std::vector<CurrentChapter>> current = read_current(connection, project_id, project_path);
    if (!current) {
        return current.error();
    }
    plan.current = std::move(current).value();
    place_chapters(plan, snapshot.chapters);
    const Result<ProjectFiles> files = ProjectFiles::open(project_path);
    for (CurrentChapter& chapter : plan.current) {
        plan.old_paths.push_back(chapter.file_path);
        if (is_taken_over(plan, chapter)) {
            continue;
        }
        if (Result<void> kept = keep_belongings(connection, files, plan, chapter); !kept) {
            return kept.error();
        }
    }
    return plan;
}

/// The steps of a restore after the version was read, inside the transaction and after its commit.
Result<std::vector<std::string>> replace_chapters(db::Connection& connection, std::string_view project_id,
                                                  std::string_view project_path, const StoredVersion& stored,
                                                  const VersionSnapshot& snapshot,
                                                  const VersionSeams& seams) {
    // The write lock is taken before the chapters are read, so the safety version's number stays free and
    // the chapters it keeps are the ones deleted.
    Result<db::Transaction> transaction = db::Transaction::begin(connection, db::TransactionKind::Immediate);
    if (!transaction) {
        return transaction.error();
    }
    Result<Plan> plan = make_plan(connection, project_id, project_path, stored, snapshot);
    if (!plan) {
        return plan.error();
    }
    if (!plan->current.empty()) {
        if (Result<void> kept = store_safety_version(connection, project_id, *plan); !kept) {
            return kept.error();
        }
    }
    if (Result<void> written = write_chapters(connection, project_id, project_path, *plan, seams); !written) {
        return written.error();
    }
    if (Result<void> moved = move_references(connection, *plan); !moved) {
        return moved.error();
    }
    if (Result<void> kept = keep_replaced_texts(connection, project_id, *plan); !kept) {
        return kept.error();
    }
    if (Result<void> deleted = delete_old_rows(connection, *plan); !deleted) {
        return deleted.error();
    }
    if (Result<void> made = recreate_belongings(connection, project_id, project_path, *plan, seams); !made) {
        return made.error();
    }
    if (Result<void> carried = carry_comments(project_path, *plan); !carried) {
        return carried.error();
    }
    if (Result<void> linked = link_parents(connection, *plan); !linked) {
        return linked.error();
    }
    if (Result<void> committed = transaction->commit(); !committed) {
        return committed.error();
    }
    remove_old_files(project_path, *plan);
    std::vector<std::string> ids;
    for (const Placement& placement : plan->placements) {
        ids.push_back(placement.id);
    }
    return ids;
}

} // namespace

Result<std::vector<std::string>> restore_version_with(std::string_view version_id,
                                                      std::string_view project_id,
                                                      std::string_view project_path,
                                                      const VersionSeams& seams) {
    if (Result<void> checked = check_no_nul("projectPath", project_path); !checked) {
        return checked.error();
    }
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<std::string>> {
            Result<StoredVersion> stored = connection.query_row(
                "SELECT snapshot_data, version_number FROM versions WHERE id = ?1", {version_id},
                [](db::Row& row) {
                    return StoredVersion{.snapshot_data = row.text(0), .version_number = row.int32(1)};
                });
            if (!stored) {
                return stored.error();
            }
            Result<VersionSnapshot> snapshot = read_snapshot(stored->snapshot_data);
            if (!snapshot) {
                return fail(fmt::format("Failed to parse snapshot: {}", snapshot.error().message));
            }
            return replace_chapters(connection, project_id, project_path, *stored, *snapshot, seams);
        });
}

Result<std::vector<std::string>> restore_version(std::string_view version_id, std::string_view project_id,
                                                 std::string_view project_path) {
    return restore_version_with(version_id, project_id, project_path, {});
}

} // namespace vorlith
