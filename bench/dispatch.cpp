// SPDX-License-Identifier: MIT
// Cost the dispatcher adds to a synchronous call with three text keys, beside a direct call of the
// same operation measured in the same run. Target: under 1 µs added per call.
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace vorlith;

constexpr int rounds = 9;
// The clock is read once around the whole batch, so its own cost is spread over 200,000 calls and
// hardly touches a figure of some nanoseconds.
constexpr int calls_per_round = 200'000;
constexpr double target_added_ns = 1000.0;

// Adding three lengths is nearly free, which leaves the cost of reaching the operation as the main
// part of what is timed.
json save_operation(const std::string& chapter_id, const std::string& project_path,
                    const std::string& content) {
    return json(chapter_id.size() + project_path.size() + content.size());
}

// The positions follow the order of the keys in the row's args below: 0 is chapterId, 1
// projectPath, 2 content. Reordering one list means reordering the other.
Result<json> save_row(const Args& args, const CommandContext&) {
    return save_operation(args.text(0), args.text(1), args.text(2));
}

const CommandRow rows[] = {
    {.name = "save_chapter_content",
     .args = {{"chapterId", ArgType::Text}, {"projectPath", ArgType::Text}, {"content", ArgType::Text}},
     .run = save_row}};

template <class Call> double median_ns_per_call(Call&& call) {
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls_per_round; ++i) {
            call();
        }
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        figures.push_back(spent.count() / calls_per_round);
    }
    std::sort(figures.begin(), figures.end());
    // With nine rounds this is index 4, the true middle; an even count would give the upper of the
    // two middle figures.
    return figures[figures.size() / 2];
}

} // namespace

int main() {
    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {rows};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    const json args = {{"chapterId", "3f0c2a4e-9a51-4a43-8d0b-5c6f2b1e7d90"},
                       {"projectPath", "/home/writer/Documents/The Long Winter.manuscript"},
                       {"content", "# Chapter One\n\nIt was the coldest winter anyone remembered.\n\n"}};
    // The strings are taken out of the JSON before timing, so the direct side pays for copying
    // them but not for looking them up.
    const std::string chapter_id = args["chapterId"], project_path = args["projectPath"],
                      content = args["content"];

    // Both loops add their results here and the exit status reads the sum, so the compiler cannot
    // drop the calls as unused.
    std::size_t sink = 0;
    const double direct = median_ns_per_call([&] {
        // The reference receives copies, as the dispatcher's decoded arguments are copies.
        std::string a = chapter_id, b = project_path, c = content;
        sink += save_operation(a, b, c).get<std::size_t>();
    });
    // The callback writes to a plain local by reference, so this relies on the reply arriving
    // before dispatch_command returns; a row run on a worker would need waiting and
    // synchronisation.
    const double dispatched = median_ns_per_call([&] {
        dispatcher.dispatch_command({"save_chapter_content", args, [&](Reply reply) {
                                         sink += reply.ok;
                                     }});
    });
    // The verdict rests on the difference, not the ratio: 50 ns direct and 400 ns dispatched print
    // a ratio of 8.00x, yet the added 350 ns meet the target.
    const double added = dispatched - direct;
    fmt::print("direct call (reference)      {:8.1f} ns\n", direct);
    fmt::print("through dispatch_command     {:8.1f} ns   ratio {:.2f}x\n", dispatched, dispatched / direct);
    fmt::print("added by the dispatcher      {:8.1f} ns   target < {:.0f} ns: {}\n", added, target_added_ns,
               added < target_added_ns ? "met" : "MISSED");
    return sink == 0 ? 1 : 0;
}
