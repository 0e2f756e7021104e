// SPDX-License-Identifier: MIT
#include "formats/pdf_writer.hpp"
#include "formats/win_ansi.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

// Checks the mapping of characters to WinAnsi bytes, one by one and over a whole string, and the
// rule that a document takes each standard font once. Characters without a code give no byte, and
// the string conversion drops them.
TEST(PdfWriter, WinAnsiCodesLatin1AndTheSpecialsOnly) {
    const struct {
        char32_t code_point;
        std::optional<std::uint8_t> byte;
    } cases[] = {
        {U'A', 0x41},         {U'~', 0x7E},         {U'\u00A0', 0xA0},     {U'é', 0xE9},
        {U'ÿ', 0xFF},         {U'€', 0x80},         {U'‚', 0x82},          {U'…', 0x85},
        {U'Œ', 0x8C},         {U'Ž', 0x8E},         {U'‘', 0x91},          {U'”', 0x94},
        {U'•', 0x95},         {U'–', 0x96},         {U'—', 0x97},          {U'™', 0x99},
        {U'Ÿ', 0x9F},         {0, std::nullopt},    {U'\t', std::nullopt}, {0x7F, std::nullopt},
        {0x81, std::nullopt}, {0x9D, std::nullopt}, {U'α', std::nullopt},  {U'小', std::nullopt},
        {U'🌙', std::nullopt},
    };
    for (const auto& row : cases) {
        // The code point is printed as a number, because a char32_t cannot be streamed as a
        // character.
        EXPECT_EQ(win_ansi_byte(row.code_point), row.byte) << static_cast<std::uint32_t>(row.code_point);
    }
    // The dash becomes 0x97, while the stray 0xFF byte and the beta vanish without a substitute.
    EXPECT_EQ(to_win_ansi("a\xff—β b"), "a\x97 b") << "invalid UTF-8 and uncoded letters are left out";
}

TEST(PdfWriter, AFontIsAddedOnce) {
    PdfDocument document("Book", {432, 648}, "Layer 1");
    Result<PdfFont> roman = document.add_standard_font(PdfStandardFont::TimesRoman);
    Result<PdfFont> bold = document.add_standard_font(PdfStandardFont::TimesBold);
    ASSERT_TRUE(roman && bold);
    // Indices start at 0 in order of adding, so the second font has 1.
    EXPECT_EQ(bold->index, 1U);
    Result<PdfFont> again = document.add_standard_font(PdfStandardFont::TimesBold);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "font already added: Times-Bold");
}

} // namespace
} // namespace vorlith
