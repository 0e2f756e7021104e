// SPDX-License-Identifier: MIT
// The planning record engine through the dispatcher beside hand-written prepare/bind/step code for the
// same statements on an open connection, measured in the same run: 200 moves of a scene card, and the
// listing of 500 cards as JSON. Target: a ratio of at most 1.2 for both.
#include "app/command_families.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "db/sqlite.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/timing.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>

namespace {

using namespace vorlith;

// Builds a project of scene cards through the dispatcher, then opens its database directly and
// times both routes over the same work. Each round runs five jobs in a fixed order: moves through
// the dispatcher, moves by hand, the listing through the dispatcher, the listing by hand, and
// calls of an empty asynchronous command. The medians of the five series give the two ratios and
// the share of the move time that is hand-off. Setup and the hand-written code report failures
// through require, which ends the process.
constexpr int rounds = 15;
constexpr int moves = 200;
constexpr int cards = 500;
constexpr double target_ratio = 1.2;

// The placeholders are bound by position: new index, timestamp, card id.
constexpr std::string_view move_sql = "UPDATE scene_cards SET order_index = ?, updated_at = ? WHERE id = ?";
constexpr std::string_view list_sql = "SELECT id, scene_id, project_id, chapter_id, title, summary, purpose, "
                                      "conflict, outcome, pov_character_id, "
                                      "character_ids, location_id, time_of_day, mood, notes, status, "
                                      "order_index, color, created_at, updated_at "
                                      "FROM scene_cards WHERE project_id = ? ORDER BY order_index";
// Must keep the order of the columns in list_sql, because hand_written_list pairs names with
// values by position alone.
constexpr std::string_view card_columns[] = {
    "id",       "scene_id", "project_id",       "chapter_id",    "title",       "summary",     "purpose",
    "conflict", "outcome",  "pov_character_id", "character_ids", "location_id", "time_of_day", "mood",
    "notes",    "status",   "order_index",      "color",         "created_at",  "updated_at"};
// Zero-based position of order_index in both lists above; it moves if a column is inserted before
// it.
constexpr int order_column = 16;

void require(bool held, std::string_view what) {
    if (!held) {
        fmt::print(stderr, "benchmark setup failed: {}\n", what);
        std::exit(1);
    }
}

// Prepares the statement once and binds it again for each move, so the preparation cost is spread
// over the 200 moves. The card receives the indexes 0 to 199 in turn, each with a fresh timestamp,
// the same indexes that engine_moves sends.
std::size_t hand_written_moves(db::Connection& connection, const std::string& card_id) {
    Result<db::Statement> statement = connection.prepare(move_sql);
    require(statement.ok(), "prepare");
    for (int move = 0; move < moves; ++move) {
        const std::string stamp = now_rfc3339();
        require(statement->bind({move, stamp, card_id}).ok() && statement->step().ok(), "move");
    }
    return moves;
}

// Builds the records as a JSON array and serialises it, so that the timed work ends in text, as
// the dispatcher's reply does. The returned size comes from that dump.
std::size_t hand_written_list(db::Connection& connection, const std::string& project_id) {
    Result<db::Statement> statement = connection.prepare(list_sql);
    require(statement.ok() && statement->bind({project_id}).ok(), "prepare");
    json records = json::array();
    for (;;) {
        // Two separate answers: a failed step ends the benchmark, while a successful one holding
        // false means the rows have run out.
        Result<bool> has_row = statement->step();
        require(has_row.ok(), "step");
        if (!*has_row) {
            break;
        }
        db::Row row = statement->row();
        json record = json::object();
        for (int column = 0; column < static_cast<int>(std::size(card_columns)); ++column) {
            // Only column 16 is read as an integer; the other 19 go through optional text.
            record[card_columns[column]] =
                column == order_column ? json(row.int32(column)) : reply_json(row.optional_text(column));
        }
        // The column reads above give no status of their own here, so the row is asked once after
        // the whole loop, before its record is kept.
        require(!row.error(), "row");
        records.push_back(std::move(record));
    }
    return records.dump().size();
}

/// An asynchronous row that does nothing: what it costs through the dispatcher is the hand-off to a pool
/// worker and back that every asynchronous command pays.
const CommandRow empty_rows[] = {{.name = "bench_empty_async",
                                  .mode = CommandMode::Async,
                                  .args = {},
                                  .context = {},
                                  .run = [](const Args&, const CommandContext&) -> Result<json> {
                                      return json(nullptr);
                                  }}};

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const std::string project_path = (folder / "book").string();
    Runtime runtime{2, 1};
    Dispatcher dispatcher{command_families(), runtime, diagnostics_sink()};
    const Reply project = dispatcher.call("create_project", json{{"name", "Bench"}, {"path", project_path}});
    require(project.ok, "create_project");
    const std::string project_id = project.value()["id"];
    std::string card_id;
    for (int index = 0; index < cards; ++index) {
        const Reply card = dispatcher.call("create_scene_card", json{{"projectId", project_id},
                                                                     {"projectPath", project_path},
                                                                     {"title", fmt::format("Card {}", index)},
                                                                     {"orderIndex", index}});
        require(card.ok, "create_scene_card");
        // Overwritten on each pass, so the moves later work on the last card created, "Card 499",
        // which starts at index 499.
        card_id = card.value()["id"];
    }

    // Opened after the commands above have created the project and its cards; the hand-written
    // side works on this connection.
    Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
    require(database.ok(), "open");
    const auto engine_moves = [&] {
        for (int move = 0; move < moves; ++move) {
            require(
                dispatcher
                    .call("update_scene_card_order",
                          json{{"cardId", card_id}, {"projectPath", project_path}, {"newOrderIndex", move}})
                    .ok,
                "update_scene_card_order");
        }
        return moves;
    };
    // Counts the reply's text as it arrives, without parsing it back into JSON.
    const auto engine_list = [&] {
        const Reply listed = dispatcher.call("get_scene_cards",
                                             json{{"projectId", project_id}, {"projectPath", project_path}});
        require(listed.ok, "get_scene_cards");
        return listed.text.size();
    };
    const std::span<const CommandRow> empty_family[] = {empty_rows};
    // Uses the same runtime as the real dispatcher, so the empty calls are handed to the same
    // workers as the commands they are compared with.
    Dispatcher empty_dispatcher{empty_family, runtime, diagnostics_sink()};
    const auto empty_calls = [&] {
        for (int move = 0; move < moves; ++move) {
            require(empty_dispatcher.call("bench_empty_async", json::object()).ok, "bench_empty_async");
        }
        return moves;
    };
    // The two sides alternate within each round, so that a change in the machine's load meets both.
    std::vector<double> figures[5];
    // Both move jobs finish with the card at index 199, so the two listings that follow read the
    // same order within a round and from one round to the next.
    for (int round = 0; round < rounds; ++round) {
        figures[0].push_back(bench::once_ms(engine_moves));
        // What lock() returns is a temporary that lives until the call has finished, so it is held
        // for the whole job and given up before the next one starts. Taking it is part of the
        // measured time.
        figures[1].push_back(bench::once_ms([&] { return hand_written_moves(*database->lock(), card_id); }));
        figures[2].push_back(bench::once_ms(engine_list));
        figures[3].push_back(
            bench::once_ms([&] { return hand_written_list(*database->lock(), project_id); }));
        figures[4].push_back(bench::once_ms(empty_calls));
    }
    const double engine_move_ms = bench::median(figures[0]);
    const double direct_move_ms = bench::median(figures[1]);
    const double engine_list_ms = bench::median(figures[2]);
    const double direct_list_ms = bench::median(figures[3]);

    fmt::print("{} moves:  engine {:.2f} ms, hand-written {:.2f} ms, ratio {:.2f} (target <= {})\n", moves,
               engine_move_ms, direct_move_ms, engine_move_ms / direct_move_ms, target_ratio);
    const double hand_off_ms = bench::median(figures[4]);
    // Milliseconds for the whole batch become microseconds a call: 4 ms over 200 moves is 20 us.
    // The second ratio takes the empty calls off the engine's side only: with 30 ms for the engine
    // and 20 ms by hand, 1.5 becomes (30 - 4) / 20 = 1.3. The target is set against the first
    // ratio, which keeps the hand-off in.
    fmt::print("          of which the hand-off to a worker and back {:.2f} ms ({:.1f} us a call); "
               "without it, ratio {:.2f}\n",
               hand_off_ms, hand_off_ms * 1000 / moves, (engine_move_ms - hand_off_ms) / direct_move_ms);
    fmt::print("list of {}: engine {:.2f} ms, hand-written {:.2f} ms, ratio {:.2f} (target <= {})\n", cards,
               engine_list_ms, direct_list_ms, engine_list_ms / direct_list_ms, target_ratio);
    std::filesystem::remove_all(folder);
    return 0;
}
