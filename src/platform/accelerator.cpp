// SPDX-License-Identifier: MIT
#include "platform/accelerator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

namespace vorlith::platform {

namespace {

// Translates a key combination by cutting the text at each plus sign: every part before the last
// must match the modifier table, and the last part goes through `key_name`. The GTK text grows
// from left to right, so modifiers keep their input order. The first part that matches nothing
// ends the work with an error quoting the whole notation and that part.
constexpr int highest_function_key = 24;

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> modifiers = {{
    {"CmdOrCtrl", "<Primary>"},
    {"CommandOrControl", "<Primary>"},
    {"Ctrl", "<Primary>"},
    {"Control", "<Primary>"},
    {"Shift", "<Shift>"},
    {"Alt", "<Alt>"},
    {"Option", "<Alt>"},
    {"Super", "<Super>"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> punctuation = {{
    {"Plus", "plus"},
    {"-", "minus"},
    {"/", "slash"},
    {"=", "equal"},
    {",", "comma"},
    {".", "period"},
    {";", "semicolon"},
}};

/// The GTK key name of the last part, or nothing.
std::optional<std::string> key_name(std::string_view key) {
    // The casts keep bytes above 127 from reaching the character functions as negative values,
    // which is undefined. "S" becomes "s"; a capital letter adds no Shift.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key.front())) != 0) {
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key.front()))));
    }
    for (const auto& [name, gtk] : punctuation) {
        if (key == name) {
            return std::string(gtk);
        }
    }
    if (key.size() >= 2 && key.front() == 'F') {
        int number = 0;
        const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
        // Parsing stops at the first non-digit, so the end test rejects "F5x". "F05" parses to 5
        // and is rejected only by the test for a leading zero.
        if (error == std::errc() && end == key.data() + key.size() && number >= 1 &&
            number <= highest_function_key && key[1] != '0') {
            return std::string(key);
        }
    }
    return std::nullopt;
}

} // namespace

Result<std::string> gtk_accelerator(std::string_view notation) {
    std::string accelerator;
    std::string_view rest = notation;
    // The key itself may be "-" or "/", but never "+": "Plus" names it, so "+" always separates.
    for (std::size_t plus = rest.find('+'); plus != std::string_view::npos; plus = rest.find('+')) {
        const std::string_view part = rest.substr(0, plus);
        const auto found = std::find_if(modifiers.begin(), modifiers.end(),
                                        [part](const auto& modifier) { return modifier.first == part; });
        // An empty part matches nothing: "Ctrl++" leaves "+" after the first cut, so the second
        // part is empty and fails here.
        if (found == modifiers.end()) {
            return fail(fmt::format("accelerator \"{}\": unknown modifier \"{}\"", notation, part));
        }
        accelerator += found->second;
        rest.remove_prefix(plus + 1);
    }
    const std::optional<std::string> key = key_name(rest);
    if (!key) {
        return fail(fmt::format("accelerator \"{}\": unknown key \"{}\"", notation, rest));
    }
    return accelerator + *key;
}

} // namespace vorlith::platform
