// SPDX-License-Identifier: MIT
#pragma once

// Corrections for private-use characters: fonts that reach small capitals, swash letters and ligatures
// through glyph names such as a.sc or f_f_i and send those glyphs to private-use code points in their
// ToUnicode maps. The glyph names say which text the reader should have given.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorlith {

/// Private-use character → the text it stands for.
using PuaCorrections = std::unordered_map<char32_t, std::string>;

/// Character code of a font → replacement text, from its encoding's Differences.
using DifferencesMap = std::map<std::uint32_t, std::string>;

/// Character code of a font → Unicode character, from its ToUnicode map.
using ToUnicodeMap = std::unordered_map<std::uint32_t, char32_t>;

/// The corrections of every font in the pages' own resources (inherited resources are not consulted),
/// pages in order, a later font replacing an earlier one's text. Never fails: whatever is damaged or
/// unusual is passed over.
PuaCorrections collect_font_corrections(QPDF& document, const std::vector<QPDFObjectHandle>& pages);

/// One ToUnicode token read as a base-16 number: "<" and ">" around it ignored, an optional "+", then
/// hexadecimal digits only; none for anything else or a value above 32 bits.
std::optional<std::uint32_t> parse_hex_token(std::string_view token);

/// The bfchar and bfrange mappings of a ToUnicode CMap, line by line, kept only for the codes of
/// `wanted` (a range may span four billion codes, so it is never expanded).
ToUnicodeMap read_to_unicode_map(std::string_view content, const DifferencesMap& wanted);

/// The text a glyph name stands for: the stem of a small-capital, swash or alternate name, or the pieces
/// of a ligature name joined; none for any other name (no glyph list is consulted).
std::optional<std::string> glyph_name_text(std::string_view name);

/// The object an indirect reference names; any other object, or one that cannot be fetched, itself.
QPDFObjectHandle deref_obj(QPDF& document, QPDFObjectHandle object);

/// The dictionary stored under `key` (through `deref_obj`), or none when it is absent or not a dictionary.
std::optional<QPDFObjectHandle> resolve_to_dict(QPDF& document, QPDFObjectHandle dictionary,
                                                const std::string& key);

} // namespace vorlith
