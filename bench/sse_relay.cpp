// SPDX-License-Identifier: MIT
// The chat answer's relay: a recorded event stream of 20,000 content events and its done event, fed in
// pieces of 1,460 bytes (one TCP segment) through the event-stream reader and the chat stream, each piece
// emitted to a counting application; beside nlohmann parsing the same 20,001 data texts alone, measured in
// the same run. Target: ratio <= 1.5.
#include "commands/ai/chat.hpp"
#include "commands/ai/event_stream.hpp"

#include "support/timing.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace vorlith;
using bench::Lcg;
using bench::median;
using bench::once_ms;

constexpr int rounds = 31;
constexpr std::size_t events = 20'000;
constexpr std::size_t segment = 1460;
constexpr double target_ratio = 1.5;

/// An application that only counts what it is sent.
class CountingApp final : public AppHandle {
public:
    void emit(std::string_view, const json& payload) override {
        ++emitted;
        bytes += payload.is_string() ? payload.get_ref<const std::string&>().size() : 0;
    }
    std::filesystem::path app_data_dir() const override { return {}; }
    std::filesystem::path app_local_data_dir() const override { return {}; }
    WindowHandle* get_window(std::string_view) override { return nullptr; }
    void exit(int) override {}

    std::size_t emitted = 0;
    std::size_t bytes = 0;

protected:
    void* find_state(std::type_index) const override { return nullptr; }
};

/// The data texts of the recorded answer: pieces of a few words, some with quotes, escapes and accents,
/// then the done event.
std::vector<std::string> recorded_data() {
    static const std::array<const char*, 8> words = {"the",  "lighthouse", "keeper", "said \\\"no\\\"",
                                                     "café", "and",        "waited", "\\n\\n"};
    Lcg random(2026);
    std::vector<std::string> data;
    for (std::size_t index = 0; index < events; ++index) {
        std::string piece;
        for (std::uint32_t count = 1 + random.next() % 3; count > 0; --count) {
            piece.append(words[random.next() % words.size()]).push_back(' ');
        }
        data.push_back(fmt::format(R"({{"content":"{}"}})", piece));
    }
    data.emplace_back(R"({"done":true,"tokensUsed":31000,"cost":0.0465})");
    return data;
}

/// The body the service sends for `data`, cut into network segments.
std::vector<std::string> recorded_body(const std::vector<std::string>& data) {
    std::string body;
    for (const std::string& text : data) {
        body.append("data: ").append(text).append("\n\n");
    }
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start < body.size(); start += segment) {
        pieces.push_back(body.substr(start, segment));
    }
    return pieces;
}

/// Reads and handles the whole stream; answers the length of the answer text.
std::size_t relay(const std::vector<std::string>& pieces, CountingApp& app) {
    ai::ChatStream stream(&app);
    bool failed = false;
    ai::EventStreamReader reader([&](std::string_view data) {
        Result<ai::StreamStep> step = stream.handle(data);
        failed = failed || !step;
        return step && *step == ai::StreamStep::Continue;
    });
    for (const std::string& piece : pieces) {
        Result<bool> read = reader.feed(piece);
        if (!read || !*read) {
            break;
        }
    }
    return failed ? 0 : stream.text().size();
}

/// The reference: every data text parsed by nlohmann, nothing else.
std::size_t parse_alone(const std::vector<std::string>& data) {
    std::size_t objects = 0;
    for (const std::string& text : data) {
        objects += sorted_json::parse(text, nullptr, false).is_object() ? 1 : 0;
    }
    return objects;
}

} // namespace

int main() {
    const std::vector<std::string> data = recorded_data();
    const std::vector<std::string> pieces = recorded_body(data);
    CountingApp app;
    if (relay(pieces, app) == 0 || app.emitted != events + 1 || parse_alone(data) != events + 1) {
        std::fprintf(stderr, "the recorded stream was not relayed whole\n");
        return 1;
    }
    // Rounds alternate, so that a busy machine weighs on both figures alike.
    std::vector<double> reference_rounds;
    std::vector<double> relay_rounds;
    for (int round = 0; round < rounds; ++round) {
        reference_rounds.push_back(once_ms([&] { return parse_alone(data); }));
        relay_rounds.push_back(once_ms([&] { return relay(pieces, app); }));
    }
    const double reference = median(reference_rounds);
    const double relayed = median(relay_rounds);
    const double ratio = relayed / reference;
    fmt::print("nlohmann parse of the {} data texts (reference)   {:8.2f} ms\n", data.size(), reference);
    fmt::print(
        "event-stream reader and chat stream, {} pieces    {:8.2f} ms   ratio {:.2f}  target <= {:.1f}: {}\n",
        pieces.size(), relayed, ratio, target_ratio, ratio <= target_ratio ? "met" : "MISSED");
    return 0;
}
