// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// Writes JSON text front to back, for an answer written as it is read, without its JSON value being built
/// first. The text is the one `serialize` writes for the same value. Members and elements are separated by
/// the writer; keys and values must come in an order that makes JSON.
class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    /// The key of the next member of the open object.
    void key(std::string_view name);

    void value(std::string_view text);
    void value(std::int64_t number);
    void value(std::int32_t number) { value(std::int64_t{number}); }
    void value(double number);
    void value(std::nullptr_t);
    /// The value, or null when absent.
    template <class T> void value(const std::optional<T>& value_or_absent) {
        if (value_or_absent) {
            value(*value_or_absent);
        } else {
            value(nullptr);
        }
    }

    /// The text written so far; the writer is left empty.
    std::string take() {
        m_after_value = false;
        return std::move(m_text);
    }

private:
    /// Writes the comma that goes before a member or element which is not the first of its container.
    void separate();

    std::string m_text;
    /// Whether the last thing written was a whole value, which a comma follows before the next.
    bool m_after_value = false;
};

} // namespace vorlith
