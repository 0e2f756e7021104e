// SPDX-License-Identifier: MIT
#include "commands/ai/event_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlith::ai {
namespace {

/// The data of every event read from `pieces`, fed in that order; "<error: …>" ends the list when the
/// reader refuses a piece.
std::vector<std::string> events_of(const std::vector<std::string>& pieces) {
    std::vector<std::string> events;
    // The handler gets a view, so it copies the text into the list, which outlives the call.
    // Returning true asks for the next event.
    EventStreamReader reader([&](std::string_view data) {
        events.emplace_back(data);
        return true;
    });
    for (const std::string& piece : pieces) {
        Result<bool> read = reader.feed(piece);
        // A refused piece is an error, not a false value. Nothing after it is fed, and the events
        // gathered before it stay in the list.
        if (!read) {
            events.push_back("<error: " + read.error().message + ">");
            break;
        }
    }
    return events;
}

/// The body cut into pieces of `size` bytes (the last one shorter).
std::vector<std::string> cut(std::string_view body, std::size_t size) {
    std::vector<std::string> pieces;
    // `size` must be at least 1, or `start` would never move. Five bytes cut by 2 start at 0, 2
    // and 4, and `substr` clips the last piece to one byte.
    for (std::size_t start = 0; start < body.size(); start += size) {
        pieces.emplace_back(body.substr(start, size));
    }
    return pieces;
}

TEST(EventStreamReader, ReadsEventsTheSameWhereverTheBodyIsCut) {
    const struct {
        const char* name;
        std::string body;
        // In the row with joined lines, `data: one`, `data:two` and a bare `data` give "one",
        // "two" and "", which join to "one\ntwo\n".
        std::vector<std::string> events;
    } cases[] = {
        {"line feeds", "data: a\n\ndata: b\n\n", {"a", "b"}},
        {"carriage returns", "data: a\r\rdata: b\r\r", {"a", "b"}},
        {"CRLF pairs", "data: a\r\n\r\ndata: b\r\n\r\n", {"a", "b"}},
        {"mixed line ends", "data: a\r\n\ndata: b\n\r", {"a", "b"}},
        {"data lines joined by a line feed", "data: one\ndata:two\ndata\n\n", {"one\ntwo\n"}},
        {"only one leading space goes", "data:  two spaces\ndata:\tx\n\n", {" two spaces\n\tx"}},
        {"an empty data field is an event", "data:\n\n", {""}},
        {"comments and other fields are ignored",
         ": keep-alive\nevent: message\nid: 7\nretry: 10\ndata: x\nDATA: y\nfield\n\n",
         {"x"}},
        {"blank lines without data dispatch nothing", "\n\n: ping\n\n\ndata: x\n\n", {"x"}},
        {"a data value keeps its own colons", "data: {\"a\":\"b:c\"}\n\n", {"{\"a\":\"b:c\"}"}},
        {"an unterminated last event is dropped", "data: a\n\ndata: b\n", {"a"}},
        {"a last line without its end is dropped", "data: a\n\ndata: b", {"a"}},
        {"one leading byte order mark is ignored",
         "\xEF\xBB\xBF"
         "data: a\n\n",
         {"a"}},
        {"a second byte order mark is a field name",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "data: a\n\ndata: b\n\n",
         {"b"}},
        {"multi-byte characters",
         "data: \xE2\x82\xAC \xF0\x9F\x93\x96 \xC3\xA9\n\n",
         {"\xE2\x82\xAC \xF0\x9F\x93\x96 \xC3\xA9"}},
        {"invalid UTF-8 fails",
         "data: a\n\ndata: \xC3\x28\n\n",
         {"a", "<error: the stream is not valid UTF-8>"}},
        {"a lone continuation byte fails", "data: \x80\n\n", {"<error: the stream is not valid UTF-8>"}},
    };
    for (const auto& row : cases) {
        // Size 1 spreads each CRLF pair, byte order mark and multi-byte character over several
        // feeds, while the largest size feeds the body whole. What the reader keeps between feeds
        // must therefore give the same events as a single pass.
        for (std::size_t size = 1; size <= row.body.size(); ++size) {
            SCOPED_TRACE(std::string(row.name) + ", pieces of " + std::to_string(size));
            const std::vector<std::string> events = events_of(cut(row.body, size));
            // An invalid byte is found in the piece that holds it, after the events before it.
            EXPECT_EQ(events, row.events);
        }
    }
}

TEST(EventStreamReader, StopsWhenTheHandlerSaysSo) {
    std::vector<std::string> events;
    EventStreamReader reader([&](std::string_view data) {
        events.emplace_back(data);
        // The event is listed before false is returned, so "stop" is among the events and "c" is
        // not.
        return data != "stop";
    });
    Result<bool> read = reader.feed("data: a\n\ndata: stop\n\ndata: c\n\n");
    ASSERT_TRUE(read);
    // A stop is no error: the result is good and holds false.
    EXPECT_FALSE(*read);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "stop"}));
    // The false belonged to the feed in which the handler stopped; a later empty piece reports
    // true again.
    read = reader.feed("");
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read);
}

} // namespace
} // namespace vorlith::ai
