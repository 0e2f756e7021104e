// SPDX-License-Identifier: MIT
#include "commands/ai/event_stream.hpp"

#include "utils/unicode.hpp"

#include <algorithm>

namespace vorlith::ai {

namespace {

// Turns a response body cut at arbitrary points into whole events. Each piece passes from feed,
// which holds back a cut character, to read_text, which splits lines, then to end_line, which
// gathers data values, and at a blank line to dispatch, which calls the handler. The members carry
// unfinished work from one piece to the next, so a reader serves one body, fed in order. A false
// from the handler travels back up the same path, and the rest of that piece is lost.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t longest_continuation = 3;

/// The number of bytes a UTF-8 sequence starting with `lead` has (1 for bytes no sequence starts with).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC0 ? 2 : 1;
}

/// The length of `bytes` without a sequence its end cuts short.
std::size_t complete_length(std::string_view bytes) {
    for (std::size_t back = 1; back <= longest_continuation + 1 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            // The nearest lead byte decides. For "a" E2 82 the lead is 2 bytes back but needs 3,
            // so only 1 byte is complete; with AC added, all 4 are.
            return sequence_length(byte) > back ? bytes.size() - back : bytes.size();
        }
    }
    return bytes.size();
}

} // namespace

Result<bool> EventStreamReader::feed(std::string_view bytes) {
    std::string joined;
    std::string_view text = bytes;
    if (!m_split_character.empty()) {
        joined = std::move(m_split_character);
        joined.append(bytes);
        text = joined;
    }
    const std::size_t complete = complete_length(text);
    // `text` views `joined` or `bytes`, never this member, so it can be overwritten before the
    // text is read.
    m_split_character.assign(text.substr(complete));
    return read_text(text.substr(0, complete));
}

Result<bool> EventStreamReader::read_text(std::string_view text) {
    const std::size_t valid = valid_utf8_prefix(text);
    if (valid < text.size()) {
        // The events before the first invalid byte are read as they would be from a shorter piece.
        Result<bool> before = read_text(text.substr(0, valid));
        // A stop or error from the valid part comes first; the encoding error is reported only if
        // reading would have gone on.
        if (!before || !*before) {
            return before;
        }
        return fail("the stream is not valid UTF-8");
    }
    // Returning before `m_started` is set keeps the mark check open when the first piece holds
    // only part of the mark, such as EF BB.
    if (text.empty()) {
        return true;
    }
    if (!m_started) {
        m_started = true;
        if (text.starts_with(byte_order_mark)) {
            text.remove_prefix(byte_order_mark.size());
        }
    }
    std::size_t start = 0;
    if (m_after_cr) {
        m_after_cr = false;
        start = text.starts_with('\n') ? 1 : 0;
    }
    // Line feeds are searched for, and the next carriage return is remembered: most streams hold none.
    std::size_t next_cr = text.find('\r', start);
    for (std::size_t at = text.find('\n', start); start < text.size(); at = text.find('\n', start)) {
        // npos is larger than any start, so a piece without CR is searched for it just once.
        if (next_cr < start) {
            next_cr = text.find('\r', start);
        }
        const std::size_t end = std::min(at, next_cr);
        if (end == std::string_view::npos) {
            break;
        }
        bool go_on = true;
        if (m_line.empty()) {
            go_on = end_line(text.substr(start, end - start));
        } else {
            m_line.append(text.substr(start, end - start));
            go_on = end_line(m_line);
            m_line.clear();
        }
        start = end + 1;
        if (end == next_cr) {
            // The LF of a CRLF may open the next piece. Counted as a line end of its own, it would
            // look like a blank line and end the event early.
            if (start == text.size()) {
                m_after_cr = true;
            } else if (text[start] == '\n') {
                ++start;
            }
        }
        if (!go_on) {
            return false;
        }
    }
    m_line.append(text.substr(start));
    return true;
}

bool EventStreamReader::end_line(std::string_view line) {
    if (line.empty()) {
        return dispatch();
    }
    const std::size_t colon = line.find(':');
    if (colon == 0 || line.substr(0, colon) != "data") {
        return true;
    }
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (value.starts_with(' ')) {
        value.remove_prefix(1);
    }
    // The added line feed also marks an empty value as data, so a bare "data:" still makes an
    // event.
    m_data.append(value).push_back('\n');
    return true;
}

bool EventStreamReader::dispatch() {
    if (m_data.empty()) {
        return true;
    }
    m_data.pop_back();
    const bool go_on = m_on_event(m_data);
    m_data.clear();
    return go_on;
}

} // namespace vorlith::ai
