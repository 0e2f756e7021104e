// SPDX-License-Identifier: MIT
// Fuzz target over the offline grammar check: any text in any of the locales must be checked without a
// crash, and every record must be a non-empty slice of the text in UTF-16 units whose `text` is that slice,
// with at most five suggestions, a known kind, sorted by start.
#include "commands/grammar/lint_groups.hpp"
#include "grammar/rules.hpp"
#include "grammar/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace vorlith;

constexpr std::array<const char*, 6> locales = {"en-US", "en-GB", "en-CA", "en-AU", "en-gb", ""};
constexpr std::array<const char*, 4> rule_sample = {"DoublePunctuation", "UnbalancedBrackets",
                                                    "DecadeApostrophe", "DialectSpelling"};

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "offline check invariant broken: %s\n", what);
        std::abort();
    }
}

std::u16string utf16_of(std::u32string_view chars) {
    std::u16string out;
    for (const char32_t c : chars) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

bool known_kind(const std::string& kind) {
    for (std::uint8_t index = 0; index < 20; ++index) {
        if (grammar::lint_kind_name(static_cast<grammar::LintKind>(index)) == kind) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    static LintGroups groups(grammar::builtin_rules(), grammar::builtin_lexicon());
    const std::string locale = locales[data[0] % locales.size()];
    std::vector<std::string> disabled;
    for (std::size_t bit = 0; bit < rule_sample.size(); ++bit) {
        if ((data[1] >> bit) & 1) {
            disabled.emplace_back(rule_sample[bit]);
        }
    }
    // The command receives JSON strings, which are always well-formed UTF-8.
    const std::string text = grammar::encode_utf8(
        grammar::decode_utf8(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2)));
    const std::u16string units = utf16_of(grammar::decode_utf8(text));
    const std::vector<VeskerLint> records = groups.lint_text(text, locale, disabled);
    for (std::size_t index = 0; index < records.size(); ++index) {
        const VeskerLint& record = records[index];
        require(record.start < record.end && record.end <= units.size(), "span outside the text");
        require(utf16_of(grammar::decode_utf8(record.text)) ==
                    units.substr(record.start, record.end - record.start),
                "text differs from its slice");
        require(record.suggestions.size() <= 5, "more than five suggestions");
        require(known_kind(record.kind), "unknown kind");
        require(index == 0 || records[index - 1].start <= record.start, "records out of order");
        require(std::find(disabled.begin(), disabled.end(), record.rule_id) == disabled.end(),
                "a disabled rule reported");
    }
    return 0;
}
