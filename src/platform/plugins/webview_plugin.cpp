// SPDX-License-Identifier: MIT
#include "platform/plugins/webview_plugin.hpp"

#include <fmt/format.h>
#include <unicode/uloc.h>

#include <array>
#include <utility>

namespace vorlith::platform {

namespace {

// Maps the page's editing locale to a spell checking dictionary and hands it to the engine through
// the given switch. The locale must first pass as a language tag; then this table is searched, and
// a tag not listed falls back to American English. A missing locale skips both steps and turns
// checking off.
constexpr std::array<std::pair<std::string_view, const char*>, 3> own_dictionaries = {{
    {"en-GB", "en_GB"},
    {"en-CA", "en_CA"},
    {"en-AU", "en_AU"},
}};

/// True when ICU reads the whole of `text` as a well-formed BCP 47 language tag.
bool is_language_tag(const std::string& text) {
    std::array<char, ULOC_FULLNAME_CAPACITY> locale{};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(text.c_str(), locale.data(), locale.size(), &parsed, &status);
    // ICU can succeed after reading only a leading part, so the parsed length must equal the whole
    // size: "en-GB" needs 5. The empty text needs its own test, since 0 parsed of 0 would match.
    return U_SUCCESS(status) && !text.empty() && parsed == static_cast<int32_t>(text.size());
}

/// The dictionary the engine checks `locale` with.
Result<std::string> dictionary_for(const std::string& locale) {
    if (!is_language_tag(locale)) {
        return fail(fmt::format("the locale \"{}\" is not a language tag such as \"en-GB\"", locale));
    }
    for (const auto& [tag, dictionary] : own_dictionaries) {
        // The match is on the exact tag, so "en" or "de-DE" passes the tag check but ends at the
        // fallback.
        if (locale == tag) {
            return std::string(dictionary);
        }
    }
    return std::string("en_US");
}

} // namespace

Plugin webview_plugin(SpellCheckingSwitch turn) {
    return {"webview", [turn = std::move(turn)](PluginServices&) {
                return std::vector<PluginCommand>{
                    {.name = "set_spell_checking",
                     .args = {{"locale", ArgType::OptionalText}},
                     .run = answer_now([turn](const PluginCall& call) -> Result<json> {
                         const std::optional<std::string> locale = call.decoded.optional_text(0);
                         if (!locale) {
                             turn(std::nullopt);
                             return json(nullptr);
                         }
                         Result<std::string> dictionary = dictionary_for(*locale);
                         // A refused locale returns before the switch is called, leaving the
                         // current spell checking as it is.
                         if (!dictionary) {
                             return dictionary.error();
                         }
                         turn(*dictionary);
                         return json(nullptr);
                     })}};
            }};
}

} // namespace vorlith::platform
