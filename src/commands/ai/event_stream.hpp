// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace vorlith::ai {

/// Reads a Server-Sent Events body fed in pieces of any size: UTF-8 decoded across piece boundaries, one
/// leading byte order mark ignored, lines ended by CR, LF or CRLF, "data" fields joined by line feeds and
/// each event handed on at its blank line. Comments and other fields are ignored; an event the body does
/// not end with a blank line is dropped.
class EventStreamReader {
public:
    /// Takes the data of one event; returning false stops the reading.
    using EventHandler = std::function<bool(std::string_view data)>;

    explicit EventStreamReader(EventHandler on_event) : m_on_event(std::move(on_event)) {}

    /// Reads the next piece of the body, handing on every event it completes: false once the handler
    /// stopped the reading, an error when the bytes are not UTF-8.
    Result<bool> feed(std::string_view bytes);

private:
    /// Reads decoded text: its complete lines, keeping the unfinished last one.
    Result<bool> read_text(std::string_view text);
    /// Takes one line: a field, a comment or the blank line that ends an event.
    bool end_line(std::string_view line);
    /// Hands on the event's data, when it has any, and starts the next event.
    bool dispatch();

    EventHandler m_on_event;
    /// The start of a character split from its end by a piece boundary.
    std::string m_split_character;
    /// A line whose end is still to come.
    std::string m_line;
    std::string m_data;
    bool m_started = false;
    /// The last line ended with CR: a LF right after it ends nothing.
    bool m_after_cr = false;
};

} // namespace vorlith::ai
