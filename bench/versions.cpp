// SPDX-License-Identifier: MIT
// Versions of the 150,000-word book. get_versions with 20 versions stored, beside a bare SELECT of the same
// snapshot texts on an open connection (target: ratio <= 3); create_version, beside reading the chapter
// files and one INSERT of the same bytes on an open connection (target: ratio <= 1.5). Each command takes
// a connection of its own for its call, as the rows do (kept open between calls by the registry).
#include "commands/version/version.hpp"
#include "db/lent_connection.hpp"
#include "db/sqlite.hpp"
#include "utils/text_file.hpp"

#include "support/book.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr int rounds = 7;
constexpr int stored_versions = 20;
constexpr double list_target = 3.0;
constexpr double take_target = 1.5;

[[noreturn]] void stop(std::string_view step, const Error& error) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(step.size()), step.data(), error.message.c_str());
    std::exit(1);
}

/// Every stored snapshot text of the project, read as the listing reads them but not parsed.
std::size_t select_snapshots(db::Connection& connection, const std::string& project_id) {
    Result<std::vector<std::string>> texts = connection.query_rows(
        "SELECT snapshot_data FROM versions WHERE project_id = ?1 ORDER BY version_number DESC", {project_id},
        [](db::Row& row) { return row.text(0); });
    return texts ? texts->size() : 0;
}

/// What taking a version cannot do without: the chapter files read, one row of the same size stored.
std::size_t read_and_insert(db::Connection& connection, const bench::BookProject& book,
                            const std::vector<std::string>& file_paths, const std::string& bytes) {
    std::size_t read = 0;
    for (const std::string& file_path : file_paths) {
        Result<std::string> text = read_text_file(std::filesystem::path(book.path) / file_path);
        read += text ? text->size() : 0;
    }
    Result<std::size_t> inserted = connection.execute("INSERT INTO bench_copies (data) VALUES (?1)", {bytes});
    return inserted ? read : 0;
}

void report(std::string_view what, double reference, double measured, double target) {
    const double ratio = measured / reference;
    fmt::print("{:<44} {:9.2f} ms   ratio {:.2f}  target <= {:.1f}: {}\n", what, measured, ratio, target,
               ratio <= target ? "met" : "MISSED");
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const bench::BookProject book = bench::make_book_project(folder / "book");
    std::string snapshot_bytes;
    for (int index = 0; index < stored_versions; ++index) {
        Result<Version> version = create_version(book.id, book.path, "bench", "Bench");
        if (!version) {
            stop("create_version", version.error());
        }
        snapshot_bytes = version->snapshot_data;
    }
    Result<db::LentConnection> lent = db::lend_project_file(book.path);
    if (!lent) {
        stop("open", lent.error());
    }
    db::Connection* connection = &**lent;
    if (Result<void> made = connection->execute_batch("CREATE TABLE bench_copies (data TEXT NOT NULL)");
        !made) {
        stop("bench table", made.error());
    }
    Result<std::vector<std::string>> file_paths =
        connection->query_rows("SELECT file_path FROM chapters WHERE project_id = ?1 ORDER BY order_index",
                               {book.id}, [](db::Row& row) { return row.text(0); });
    if (!file_paths) {
        stop("chapters", file_paths.error());
    }

    // Rounds alternate, so that drift in the machine's speed touches reference and command alike.
    std::vector<double> bare_select, listing;
    for (int round = 0; round < rounds; ++round) {
        bare_select.push_back(bench::once_ms([&] { return select_snapshots(*connection, book.id); }));
        listing.push_back(bench::once_ms([&] {
            Result<std::vector<VersionSummary>> summaries = get_versions(book.id, book.path);
            return summaries ? summaries->size() : 0;
        }));
    }
    std::vector<double> bare_take, taking;
    for (int round = 0; round < rounds; ++round) {
        bare_take.push_back(
            bench::once_ms([&] { return read_and_insert(*connection, book, *file_paths, snapshot_bytes); }));
        taking.push_back(bench::once_ms([&] {
            Result<Version> version = create_version(book.id, book.path, "bench", "Bench");
            return version ? version->snapshot_data.size() : 0;
        }));
    }
    const double select_ms = bench::median(bare_select);
    const double take_reference_ms = bench::median(bare_take);
    fmt::print("SELECT snapshot_data of {} versions (reference) {:9.2f} ms   ({} bytes each)\n",
               stored_versions, select_ms, snapshot_bytes.size());
    report("get_versions", select_ms, bench::median(listing), list_target);
    fmt::print("{:<44} {:9.2f} ms\n", "read 60 chapter files + one INSERT (reference)", take_reference_ms);
    report("create_version", take_reference_ms, bench::median(taking), take_target);
    std::filesystem::remove_all(folder);
    return 0;
}
