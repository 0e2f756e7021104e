// SPDX-License-Identifier: MIT
#include "commands/version/common.hpp"
#include "commands/version/version.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

namespace vorlith {

namespace {

// Takes, lists, reads and deletes numbered versions, each a database row holding a whole snapshot
// of the project's chapters as text. Each call opens a connection through `open_for_call` and
// returns that error before doing anything else. Taking a version runs its steps inside one write
// transaction, while the others run a single statement. The readers share one column order, and
// summaries are made from full rows.
constexpr std::string_view select_project_versions =
    "SELECT id, project_id, version_number, description, author, created_at, snapshot_data FROM versions "
    "WHERE project_id = ?1 ORDER BY version_number DESC";

// Takes columns by position, so both the shared select above and the one in `get_version_by_id`
// must list the same seven columns in this order.
Version read_version(db::Row& row) {
    return Version{.id = row.text(0),
                   .project_id = row.text(1),
                   .version_number = row.int32(2),
                   .description = row.text(3),
                   .author = row.text(4),
                   .created_at = row.text(5),
                   .snapshot_data = row.text(6)};
}

// The summary is derived from a complete `Version`, which is why even the listing query selects
// `snapshot_data`.
VersionSummary read_version_summary(db::Row& row) {
    return summarise_version(read_version(row));
}

} // namespace

Result<Version> create_version(std::string_view project_id, std::string_view project_path,
                               std::string_view description, std::string_view author) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    // The number, the chapters it copies and its row belong to one moment: no other call takes a number
    // or changes a chapter row in between.
    return db::in_write_transaction(connection, [&]() -> Result<Version> {
        // Read inside the transaction, since a number read before it could be taken by another
        // call before the insert.
        const std::int32_t number = version_detail::next_version_number(connection, project_id);
        Result<std::vector<ChapterSnapshot>> chapters =
            version_detail::snapshot_chapters(connection, project_id, project_path);
        if (!chapters) {
            return chapters.error();
        }
        // The chapters are moved into the snapshot, so `chapters` must not be used after this.
        Result<std::string> snapshot =
            write_snapshot(VersionSnapshot{.chapters = std::move(chapters).value()});
        if (!snapshot) {
            return snapshot.error();
        }
        // The row is built in full before the insert, so the caller gets back the same id, time
        // stamp and snapshot text that were stored.
        Version version{.id = new_uuid_v4(),
                        .project_id = std::string(project_id),
                        .version_number = number,
                        .description = std::string(description),
                        .author = std::string(author),
                        .created_at = now_rfc3339(),
                        .snapshot_data = std::move(snapshot).value()};
        // The insert comes last: a failure while copying chapters or writing the snapshot returns
        // before any version row exists.
        if (Result<void> inserted = version_detail::insert_version(connection, version); !inserted) {
            return inserted.error();
        }
        return version;
    });
}

Result<std::vector<VersionSummary>> get_versions(std::string_view project_id, std::string_view project_path) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    return connection.query_rows(select_project_versions, {project_id}, read_version_summary);
}

Result<Version> get_version_by_id(std::string_view version_id, std::string_view project_path) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    // Filters on the version id alone, and uses `query_row` because a missing version is an error
    // here, unlike in `get_latest_version`.
    return connection.query_row(
        "SELECT id, project_id, version_number, description, author, created_at, snapshot_data FROM versions "
        "WHERE id = ?1",
        {version_id}, read_version);
}

Result<std::optional<VersionSummary>> get_latest_version(std::string_view project_id,
                                                         std::string_view project_path) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    // The shared select ends in a descending sort, so adding a limit picks the highest number:
    // with versions 1, 2 and 3 it gives 3. The leading space keeps LIMIT apart from DESC.
    // `query_rows` is used so that no match is an empty list and not a failure.
    Result<std::vector<VersionSummary>> latest = connection.query_rows(
        std::string(select_project_versions) + " LIMIT 1", {project_id}, read_version_summary);
    if (!latest) {
        return latest.error();
    }
    // A project without versions is a success holding no value; this test also guards `front()`,
    // which needs a non-empty list.
    if (latest->empty()) {
        return std::optional<VersionSummary>();
    }
    return std::optional<VersionSummary>(std::move(latest->front()));
}

Result<void> delete_version(std::string_view version_id, std::string_view project_path) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    // The number of deleted rows is dropped and only a failed statement is reported, so deleting
    // the same id twice succeeds both times. Other versions keep their numbers.
    Result<std::size_t> deleted = connection.execute("DELETE FROM versions WHERE id = ?1", {version_id});
    if (!deleted) {
        return deleted.error();
    }
    return {};
}

} // namespace vorlith
