// SPDX-License-Identifier: MIT
#include "models/record_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace vorlith::record_reader {

namespace {

/// How far the parser has read: each character the parser takes moves it on.
struct Tracker {
    // Turns JSON text into a tree of values that remember where they were read, then checks and
    // converts those values into record fields, numbers, texts and lists. The library's event
    // parser pulls characters through an iterator that moves a shared Tracker, and TreeBuilder
    // stamps positions from that tracker as events arrive, keeping unfinished containers on a
    // stack until they close into their parent. The field readers work on the finished tree;
    // record_fields returns pointers into it, so the tree must outlive them. The first fault found
    // ends a read.
    Position current;
    /// Before the last character taken: the parser takes one character past a number before it ends it.
    Position previous;

    void step(char taken) {
        previous = current;
        ++current.offset;
        if (taken == '\n') {
            ++current.line;
            current.column = 0;
        } else {
            ++current.column;
        }
    }
};

/// A character iterator over the text that reports every character taken to its tracker.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, Tracker* tracker) : m_at(at), m_tracker(tracker) {}

    reference operator*() const { return *m_at; }
    TrackingIterator& operator++() {
        // The character is reported before the pointer moves; afterwards m_at is on the next one,
        // or at the end of the text where nothing may be read.
        m_tracker->step(*m_at);
        ++m_at;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackingIterator& other) const { return m_at == other.m_at; }
    bool operator!=(const TrackingIterator& other) const { return m_at != other.m_at; }

private:
    const char* m_at;
    // A pointer rather than a tracker of its own, so that copies of the iterator made while
    // parsing all move the same position.
    Tracker* m_tracker;
};

bool is_json_white_space(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

bool is_digit(char character) {
    return character >= '0' && character <= '9';
}

/// The parser's own description of a syntax fault, without its "[json.exception…] parse error at line …,
/// column …: " lead and without the "; last read: '…'" excerpt, which may hold a secret of the text.
std::string syntax_reason(const nlohmann::detail::exception& fault) {
    // The library reports a number too large for a double, such as 1e999, with this type. Its
    // message has no line and column lead to cut and quotes the number, so a fixed reason replaces
    // it.
    if (dynamic_cast<const nlohmann::detail::out_of_range*>(&fault) != nullptr) {
        return "number out of range";
    }
    const std::string_view what = fault.what();
    const std::size_t column = what.find("column ");
    const std::size_t colon = column == std::string_view::npos ? column : what.find(": ", column);
    std::string_view reason = colon == std::string_view::npos ? what : what.substr(colon + 2);
    return std::string(reason.substr(0, reason.find("; last read: ")));
}

/// Builds the tree from the parser's events.
class TreeBuilder {
public:
    TreeBuilder(std::string_view text, Tracker& tracker) : m_text(text), m_tracker(tracker) {}

    bool null() { return scalar(nullptr, false); }
    bool boolean(bool value) { return scalar(value, false); }
    bool number_integer(std::int64_t value) { return scalar(value, true); }
    bool number_unsigned(std::uint64_t value) { return scalar(value, true); }
    bool number_float(double value, const std::string&) { return scalar(value, true); }
    bool string(std::string& value) { return scalar(std::move(value), false); }
    // JSON text has no binary values; the parser's event interface still asks for this handler.
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Value::Kind::Object); }
    bool start_array(std::size_t) { return open(Value::Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& key) {
        // The key waits in the open object until its value is complete. Its end is noted now,
        // because by then the tracker will have moved past the value. A repeated key is not looked
        // for here and simply becomes a further member.
        m_open.back().key = std::move(key);
        m_open.back().key_end = m_tracker.current;
        return true;
    }

    /// `taken` is how many characters the parser had taken for good (the end of the text counts as one).
    bool parse_error(std::size_t taken, const std::string&, const nlohmann::detail::exception& fault) {
        m_error = m_root ? error_at("trailing characters", trailing_position())
                         : error_at(syntax_reason(fault), position_after(std::min(taken, m_text.size())));
        return false;
    }

    /// The value, or the first fault.
    Result<Value> take() {
        // The error is looked at first because trailing characters leave both an error and a
        // complete root.
        if (m_error) {
            return *m_error;
        }
        return std::move(*m_root);
    }

private:
    struct Open {
        Value value;
        std::string key;
        Position key_end;
    };

    bool scalar(json value, bool number) {
        // The parser has taken the character after a number unless the text ended with its last digit.
        const std::size_t taken = m_tracker.current.offset;
        // In "[12]" the number event comes when 4 characters are taken, the last being "]", so the
        // number ends at the previous position, offset 3. For "12" alone the last character taken
        // is a digit and the current position is already right.
        const bool looked_ahead = number && !is_digit(m_text[taken - 1]);
        Value done;
        done.scalar = std::move(value);
        // A scalar arrives as one event after it was read, so its start and end are the same
        // position.
        done.start = done.end = looked_ahead ? m_tracker.previous : m_tracker.current;
        return add(std::move(done), taken - (looked_ahead ? 1 : 0));
    }

    bool open(Value::Kind kind) {
        Open opened;
        opened.value.kind = kind;
        // The event comes just after the opening bracket or brace was taken, which makes this the
        // position one past it.
        opened.value.start = m_tracker.current;
        m_open.push_back(std::move(opened));
        return true;
    }

    bool close() {
        // The finished container leaves the stack before add runs, so that add finds its parent on
        // top, or an empty stack for the top-level value.
        Value done = std::move(m_open.back().value);
        m_open.pop_back();
        done.end = m_tracker.current;
        return add(std::move(done), m_tracker.current.offset);
    }

    bool add(Value&& done, std::size_t end_offset) {
        // With no container open this is the top-level value; setting m_root also tells
        // parse_error that a later fault concerns trailing text.
        if (m_open.empty()) {
            m_root_end_offset = end_offset;
            m_root = std::move(done);
        } else if (Open& parent = m_open.back(); parent.value.kind == Value::Kind::Array) {
            parent.value.items.push_back(std::move(done));
        } else {
            parent.value.members.push_back(Member{std::move(parent.key), parent.key_end, std::move(done)});
        }
        return true;
    }

    /// After the first character behind the top-level value that is not white space.
    Position trailing_position() const {
        std::size_t offset = m_root_end_offset;
        while (offset < m_text.size() && is_json_white_space(m_text[offset])) {
            ++offset;
        }
        return position_after(offset + 1);
    }

    /// The position after the first `count` characters of the text.
    Position position_after(std::size_t count) const {
        Tracker counted;
        for (std::size_t offset = 0; offset < count; ++offset) {
            counted.step(m_text[offset]);
        }
        return counted.current;
    }

    std::string_view m_text;
    // Must be the tracker that the parser's iterators step, or the stamped positions would not
    // follow the reading.
    Tracker& m_tracker;
    std::vector<Open> m_open;
    std::optional<Value> m_root;
    std::size_t m_root_end_offset = 0;
    std::optional<Error> m_error;
};

} // namespace

Result<Value> parse(std::string_view text) {
    Tracker tracker;
    TreeBuilder builder(text, tracker);
    // The returned flag is not needed: the builder keeps the fault itself and take answers with
    // it. The end iterator is only compared against, never stepped.
    json::sax_parse(TrackingIterator(text.data(), &tracker),
                    TrackingIterator(text.data() + text.size(), &tracker), &builder);
    return builder.take();
}

namespace {

/// The last member `key` of an object value, or null.
Value* last_member(Value& object, std::string_view key) {
    if (object.kind != Value::Kind::Object) {
        return nullptr;
    }
    // Searching backwards makes the last of several equal keys win.
    const auto found = std::find_if(object.members.rbegin(), object.members.rend(),
                                    [key](const Member& member) { return member.key == key; });
    return found == object.members.rend() ? nullptr : &found->value;
}

} // namespace

std::optional<std::string_view> object_member_text(std::string_view text, std::string_view key) {
    Result<Value> parsed = parse(text);
    const Value* member = parsed ? last_member(*parsed, key) : nullptr;
    if (member == nullptr || member->kind != Value::Kind::Object) {
        return std::nullopt;
    }
    // An object's start lies after its opening brace, its end after its closing one.
    const std::size_t first = member->start.offset - 1;
    return text.substr(first, member->end.offset - first);
}

Result<Value> record_argument(const RecordSource& source) {
    if (!source.arguments_text.empty()) {
        Result<Value> arguments = parse(source.arguments_text);
        if (!arguments) {
            // Argument text that does not parse fails the call; only an empty text or a missing
            // key leads on to the JSON value.
            return arguments.error();
        }
        if (Value* member = last_member(*arguments, source.key)) {
            // Positions in the moved value still count from the start of the whole argument text,
            // not from the record.
            return std::move(*member);
        }
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would
    // throw. Positions in later failures refer to this compact one-line text.
    return parse(source.value.dump(-1, ' ', false, json::error_handler_t::replace));
}

Error error_at(std::string_view reason, Position position) {
    return Error{fmt::format("{} at line {} column {}", reason, position.line, position.column)};
}

Error invalid_type(const Value& value, std::string_view expected) {
    switch (value.kind) {
    case Value::Kind::Array:
        // The scalar of an array or object is null, so an empty container of the right kind is
        // passed to describe what was found.
        return error_at(invalid_type_reason(json::array(), expected), value.start);
    case Value::Kind::Object:
        return error_at(invalid_type_reason(json::object(), expected), value.start);
    case Value::Kind::Scalar:
        break;
    }
    return error_at(invalid_type_reason(value.scalar, expected), value.end);
}

Result<std::vector<const Value*>> record_fields(const Value& value, std::string_view name,
                                                std::span<const std::string_view> fields) {
    // An empty flag list makes every field required.
    return record_fields(value, name, fields, std::span<const bool>());
}

Result<std::vector<const Value*>> record_fields(const Value& value, std::string_view name,
                                                std::span<const std::string_view> fields,
                                                std::span<const bool> optional) {
    // The array form goes by position alone: item 0 is the first field, and the optional flags are
    // not consulted, so the count must match exactly.
    if (value.kind == Value::Kind::Array) {
        if (value.items.size() != fields.size()) {
            return error_at(fmt::format("invalid length {}, expected {} with {} elements", value.items.size(),
                                        name, fields.size()),
                            value.end);
        }
        std::vector<const Value*> found;
        for (const Value& item : value.items) {
            found.push_back(&item);
        }
        return found;
    }
    if (value.kind != Value::Kind::Object) {
        return invalid_type(value, name);
    }
    // Slots start as null, which serves both to notice a second occurrence and to find what is
    // missing at the end. Duplicates are refused for optional fields too, and are reported before
    // missing fields because the members are walked first.
    std::vector<const Value*> found(fields.size(), nullptr);
    for (const Member& member : value.members) {
        for (std::size_t index = 0; index < fields.size(); ++index) {
            if (member.key != fields[index]) {
                continue;
            }
            if (found[index] != nullptr) {
                return error_at(fmt::format("duplicate field `{}`", fields[index]), member.key_end);
            }
            found[index] = &member.value;
        }
    }
    for (std::size_t index = 0; index < fields.size(); ++index) {
        // An index beyond the flags counts as required, so a short or empty flag list is allowed.
        // The first missing field in the order of `fields` is the one named.
        if (found[index] == nullptr && (index >= optional.size() || !optional[index])) {
            return error_at(fmt::format("missing field `{}`", fields[index]), value.end);
        }
    }
    return found;
}

Result<std::string> read_string(const Value& value) {
    if (value.kind != Value::Kind::Scalar || !value.scalar.is_string()) {
        return invalid_type(value, "a string");
    }
    return value.scalar.get<std::string>();
}

Result<std::optional<std::string>> read_optional_string(const Value* value) {
    // Absent and null both mean none; a value of another type is still a failure.
    if (value == nullptr || (value->kind == Value::Kind::Scalar && value->scalar.is_null())) {
        return std::optional<std::string>();
    }
    Result<std::string> text = read_string(*value);
    if (!text) {
        return text.error();
    }
    return std::optional<std::string>(std::move(text).value());
}

namespace {

/// An integer token within the range of `Integer`, named `name` in the failure.
template <class Integer> Result<Integer> read_integer(const Value& value, std::string_view name) {
    // The library's integer test holds for signed and unsigned tokens alike. A whole number beyond
    // 64 bits is kept as a floating-point value by the parser, so it fails here as a wrong type
    // and not below as out of range.
    if (value.kind != Value::Kind::Scalar || !value.scalar.is_number_integer()) {
        return invalid_type(value, name);
    }
    constexpr auto lowest = static_cast<std::int64_t>(std::numeric_limits<Integer>::min());
    constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<Integer>::max());
    // Negative values are settled before the cast to unsigned, which would turn -5 into a huge
    // number and refuse it for i32. For u16, 70000 exceeds 65535 and -1 is below 0, so both fail.
    // The token "-0" arrives as a signed 0 and passes.
    const bool fits = value.scalar.is_number_unsigned()
                          ? value.scalar.get<std::uint64_t>() <= highest
                          : value.scalar.get<std::int64_t>() >= lowest &&
                                (value.scalar.get<std::int64_t>() < 0 ||
                                 static_cast<std::uint64_t>(value.scalar.get<std::int64_t>()) <= highest);
    if (!fits) {
        return error_at(invalid_value_reason(value.scalar, name), value.end);
    }
    return value.scalar.is_number_unsigned() ? static_cast<Integer>(value.scalar.get<std::uint64_t>())
                                             : static_cast<Integer>(value.scalar.get<std::int64_t>());
}

} // namespace

Result<std::int32_t> read_i32(const Value& value) {
    return read_integer<std::int32_t>(value, "i32");
}

Result<std::uint16_t> read_u16(const Value& value) {
    return read_integer<std::uint16_t>(value, "u16");
}

Result<std::uint64_t> read_u64(const Value& value) {
    return read_integer<std::uint64_t>(value, "u64");
}

Result<bool> read_bool(const Value& value) {
    if (value.kind != Value::Kind::Scalar || !value.scalar.is_boolean()) {
        return invalid_type(value, "a boolean");
    }
    return value.scalar.get<bool>();
}

Result<std::vector<std::string>> read_string_list(const Value& value) {
    return read_list<std::string>(value, read_string);
}

Result<std::optional<std::vector<std::string>>> read_optional_string_list(const Value* value) {
    // None is told apart from an empty array, which gives a list with no elements.
    if (value == nullptr || (value->kind == Value::Kind::Scalar && value->scalar.is_null())) {
        return std::optional<std::vector<std::string>>();
    }
    Result<std::vector<std::string>> texts = read_string_list(*value);
    if (!texts) {
        return texts.error();
    }
    return std::optional<std::vector<std::string>>(std::move(texts).value());
}

} // namespace vorlith::record_reader
