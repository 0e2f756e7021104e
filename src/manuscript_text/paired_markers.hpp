// SPDX-License-Identifier: MIT
#pragma once
// The editor's highlight ("==") and strikethrough ("~~") markers, which the text model keeps no style
// for: found in pairs as the editor reads them and removed, so their text reads as plain text.
#include <string>
#include <string_view>

namespace vorlith::paired_markers {

/// True when the text holds "==" or "~~", so that `remove_pairs` may change it.
bool may_hold_pairs(std::string_view text);

/// The text without its paired markers. An opening marker is one not behind a backslash; it pairs with
/// the next marker of its kind on the same line that follows at least one character, directly after a
/// non-whitespace character, and is not followed by a backslash. Backslash escapes and code spans are
/// skipped; a marker without a partner stays text.
std::string remove_pairs(std::string_view text);

} // namespace vorlith::paired_markers
