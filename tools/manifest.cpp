// SPDX-License-Identifier: MIT
// Prints the command table as JSON for the interface's generator: each row's name, mode and ordered
// arguments, each with its key, its type and, for a record, the record's type name.

#include "app/command_families.hpp"
#include "core/command_table.hpp"
#include "core/json.hpp"

#include <iostream>
#include <string_view>

namespace {

// Turns an argument type into the spelling describe() writes under "type". The returned views
// point at string literals, so they stay valid for the whole run.
std::string_view type_name(vorlith::ArgType type) {
    using vorlith::ArgType;
    switch (type) {
    case ArgType::Text:
        return "Text";
    case ArgType::OptionalText:
        return "OptionalText";
    case ArgType::Boolean:
        return "Boolean";
    case ArgType::OptionalBoolean:
        return "OptionalBoolean";
    case ArgType::Int32:
        return "Int32";
    case ArgType::OptionalInt32:
        return "OptionalInt32";
    case ArgType::OptionalUnsigned:
        return "OptionalUnsigned";
    case ArgType::Number:
        return "Number";
    case ArgType::TextList:
        return "TextList";
    case ArgType::OptionalTextList:
        return "OptionalTextList";
    case ArgType::JsonList:
        return "JsonList";
    case ArgType::Record:
        return "Record";
    }
    // The switch has no default, so an enumerator added without its own case ends up here and
    // prints as "Unknown".
    return "Unknown";
}

vorlith::json describe(const vorlith::CommandRow& row) {
    // Starting from array() makes a command without arguments print [] instead of null.
    vorlith::json args = vorlith::json::array();
    for (const vorlith::ArgSpec& spec : row.args) {
        vorlith::json arg = {{"key", spec.key}, {"type", type_name(spec.type)}};
        // Only record arguments carry the "record" key, so a consumer has to check "type" before
        // reading it.
        if (spec.type == vorlith::ArgType::Record) {
            arg["record"] = spec.record_name;
        }
        args.push_back(std::move(arg));
    }
    return {{"name", row.name},
            {"mode", row.mode == vorlith::CommandMode::Sync ? "sync" : "async"},
            {"args", std::move(args)}};
}

} // namespace

int main() {
    vorlith::json table = vorlith::json::array();
    for (const auto& family : vorlith::command_families()) {
        // Rows from all families go into one flat array: families of 2 and 3 rows give 5 entries,
        // in table order, with no trace of where one family ends.
        for (const vorlith::CommandRow& row : family) {
            table.push_back(describe(row));
        }
    }
    std::cout << table.dump(2) << '\n';
    return 0;
}
