// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorlith {

/// JSON at the command boundary: object keys keep their insertion order.
using json = nlohmann::ordered_json;

/// JSON whose objects write their members in ascending byte order of their keys, at every level: the
/// bodies sent to the maker's service and the answers written anew from them.
using sorted_json = nlohmann::json;

/// `value` as the JSON text a reply carries: compact, each invalid UTF-8 sequence replaced by U+FFFD.
std::string serialize(const json& value);

/// A value's JSON text, passed on as it is: the form a command's answer travels in from the thread that
/// ran it to the page.
class SerializedJson {
public:
    /// `value` as `serialize` writes it.
    SerializedJson(const json& value) : m_text(serialize(value)) {}

    /// JSON text written by the caller, in the form `serialize` gives; it is not checked again.
    static SerializedJson from_text(std::string text) { return SerializedJson(std::move(text), Written{}); }

    const std::string& text() const& { return m_text; }
    std::string text() && { return std::move(m_text); }

private:
    struct Written {};
    SerializedJson(std::string text, Written) : m_text(std::move(text)) {}

    std::string m_text;
};

/// The reason a JSON value has the wrong type: "invalid type: {found}, expected {expected}". Record
/// decoders use it so that their reasons read like the dispatcher's own.
std::string invalid_type_reason(const json& found, std::string_view expected);

/// The reason a JSON value of the right type is out of range: "invalid value: {found}, expected
/// {expected}".
std::string invalid_value_reason(const json& found, std::string_view expected);

/// `text` as a JSON string, or null when there is none.
json text_or_null(const std::optional<std::string>& text);

} // namespace vorlith
