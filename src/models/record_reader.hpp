// SPDX-License-Identifier: MIT
#pragma once

// The strict reader of records stored or received as JSON text. A text is parsed whole into a tree that
// keeps every member of an object (a repeated key included) and where each value ended; records are then
// read from it field by field. Every failure ends in " at line L column C": where reading stopped.

#include "core/command_table.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::record_reader {

/// A place in the text: the 1-based line and the number of bytes read on it, and the bytes read in all.
struct Position {
    std::size_t line = 1;
    std::size_t column = 0;
    std::size_t offset = 0;
};

struct Member;

/// One parsed value. A scalar (null, boolean, number, string) is held as `scalar`; an array's elements
/// are `items`, an object's members `members` in text order.
struct Value {
    enum class Kind { Scalar, Array, Object };

    Kind kind = Kind::Scalar;
    json scalar;
    std::vector<Value> items;
    std::vector<Member> members;
    /// After the first character of the value.
    Position start;
    /// After its last character.
    Position end;
};

/// One member of an object, with where its key ended.
struct Member {
    std::string key;
    Position key_end;
    Value value;
};

/// Parses a whole text: one JSON value with nothing but white space around it.
Result<Value> parse(std::string_view text);

/// The text of the object that is the value of the last member `key` of the object in `text`, from its
/// opening to its closing brace; none when `text` is no object or that member is absent or no object.
std::optional<std::string_view> object_member_text(std::string_view text, std::string_view key);

/// The value of a record argument: read from the call's argument text when it carried one, so that a key
/// the record repeats is seen; otherwise from the text of its JSON value.
Result<Value> record_argument(const RecordSource& source);

/// The failure `reason` at `position`: "{reason} at line L column C".
Error error_at(std::string_view reason, Position position);

/// "invalid type: {found}, expected {expected}" for `value`: at its start for an array or object (which
/// is not read further), at its end for a scalar.
Error invalid_type(const Value& value, std::string_view expected);

/// The fields of the record `name` ("struct VersionSnapshot") in the order of `fields`: from an object,
/// where each field must be given once and other keys are skipped, or from an array of exactly that many
/// values.
Result<std::vector<const Value*>> record_fields(const Value& value, std::string_view name,
                                                std::span<const std::string_view> fields);

/// As `record_fields`, where a field whose flag in `optional` is set may be absent from an object: its
/// pointer is then null.
Result<std::vector<const Value*>> record_fields(const Value& value, std::string_view name,
                                                std::span<const std::string_view> fields,
                                                std::span<const bool> optional);

/// A string value, or none for an absent (null pointer) or null value.
Result<std::optional<std::string>> read_optional_string(const Value* value);

/// A string value.
Result<std::string> read_string(const Value& value);

/// An integer token within the signed 32-bit range; a fraction, an exponent or a quoted number is refused.
Result<std::int32_t> read_i32(const Value& value);

/// An integer token from 0 to 65535, refused like `read_i32`'s.
Result<std::uint16_t> read_u16(const Value& value);

/// An integer token from 0 to 2^64-1, refused like `read_i32`'s.
Result<std::uint64_t> read_u64(const Value& value);

/// A boolean value; null is refused.
Result<bool> read_bool(const Value& value);

/// An array of strings.
Result<std::vector<std::string>> read_string_list(const Value& value);

/// An array of strings, or none for an absent (null pointer) or null value.
Result<std::optional<std::vector<std::string>>> read_optional_string_list(const Value* value);

/// An array, each element read by `read_element` (a callable taking `const Value&` and answering a
/// `Result`); the first failure fails the list.
template <class Element, class ReadElement>
Result<std::vector<Element>> read_list(const Value& value, ReadElement&& read_element) {
    if (value.kind != Value::Kind::Array) {
        return invalid_type(value, "a sequence");
    }
    std::vector<Element> elements;
    elements.reserve(value.items.size());
    for (const Value& item : value.items) {
        Result<Element> element = read_element(item);
        if (!element) {
            return element.error();
        }
        elements.push_back(std::move(element).value());
    }
    return elements;
}

} // namespace vorlith::record_reader
