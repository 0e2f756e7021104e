// SPDX-License-Identifier: MIT
#include "formats/pdf_fonts.hpp"

#include "support/groff_book.hpp"
#include "support/pdf_files.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

namespace vorlith {
namespace {

// Checks how text for private-use characters is recovered from a PDF's fonts: glyph names in
// /Differences say what a code means, /ToUnicode says which character it was sent to, and
// collect_font_corrections joins the two by code. The tests first edit fonts in real PDFs made by
// reportlab and groff and collect from them. The later ones call the parts on their own: object
// lookup, hex tokens, the CMap reader and glyph names. The script below produces the two-page file
// that the fixture loads.
constexpr std::string_view two_page_script = "import sys\n"
                                             "from reportlab.pdfgen import canvas\n"
                                             "c = canvas.Canvas(sys.argv[1])\n"
                                             "for n in (1, 2):\n"
                                             "    c.setFont('Helvetica', 12)\n"
                                             "    c.drawString(72, 700, 'Page %d of the book' % n)\n"
                                             "    c.showPage()\n"
                                             "c.save()\n";

/// A ToUnicode CMap whose bfchar section holds `mappings`, one "<code> <target>" a line.
std::string cmap(std::string_view mappings) {
    // The mappings must be on lines of their own, because the reader ignores whatever shares a
    // line with beginbfchar.
    return fmt::format("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                       "beginbfchar\n{}\nendbfchar\nendcmap\nend\nend\n",
                       mappings);
}

// Code 10 goes to the private-use character U+F761 and code 11 to U+FB03, an ordinary ligature
// character, so just the first can ever need a correction.
const std::string part_example_cmap = cmap("<0A> <F761>\n<0B> <FB03>");

/// Gives `font` an encoding dictionary with `differences` and a ToUnicode stream holding `to_unicode`.
void give_encoding(QPDF& pdf, QPDFObjectHandle font, const std::string& differences,
                   const std::string& to_unicode) {
    // A QPDFObjectHandle refers to a shared object, so although font is passed by value, the
    // change reaches the document.
    font.replaceKey("/Encoding", QPDFObjectHandle::parse(fmt::format("<< /Differences {} >>", differences)));
    font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, to_unicode));
}

/// A new font object with the given encoding and ToUnicode map.
QPDFObjectHandle new_font(QPDF& pdf, const std::string& differences, const std::string& to_unicode) {
    // The font becomes an indirect object of this document, as fonts in real files usually are, so
    // looking it up involves following a reference.
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    give_encoding(pdf, font, differences, to_unicode);
    return font;
}

/// Replaces the page's resources by a font dictionary holding `font` under `name`.
void set_page_font(QPDFObjectHandle page, const std::string& name, QPDFObjectHandle font) {
    // The old resources are dropped as a whole, which leaves this font as the page's only one.
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey(name, font);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
}

class FontCorrections : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path file =
            testing::write_reportlab_pdf(m_folder.path(), "two-pages", std::string(two_page_script));
        // Some tests damage the document on purpose, and qpdf would otherwise print warnings about
        // it.
        m_pdf.setSuppressWarnings(true);
        m_pdf.processFile(file.c_str());
    }

    QPDFObjectHandle page(std::size_t index) { return m_pdf.getAllPages().at(index); }
    // reportlab names its first font /F1. The tests rely on that name, so the first of them
    // asserts that a dictionary is found there.
    QPDFObjectHandle reportlab_font() { return page(0).getKey("/Resources").getKey("/Font").getKey("/F1"); }
    PuaCorrections collect() { return collect_font_corrections(m_pdf, m_pdf.getAllPages()); }

    // qpdf reads objects from the file when they are needed. The folder is declared before m_pdf
    // and is therefore destroyed after it, so the file outlasts its reader.
    testing::TempFolder m_folder;
    QPDF m_pdf;
};

// The untouched font yields nothing. After the edit, codes 10, 11 and 12 are a.sc, f_f_i and
// space: the first gives "a" for U+F761, the second has a text but no private-use target, and the
// third has neither.
TEST_F(FontCorrections, SmallCapitalSentToPrivateUseIsTheOnlyCorrection) {
    ASSERT_TRUE(reportlab_font().isDictionary());
    EXPECT_TRUE(collect().empty());
    give_encoding(m_pdf, reportlab_font(), "[10 /a.sc /f_f_i /space]", part_example_cmap);
    EXPECT_EQ(collect(), (PuaCorrections{{0xF761, "a"}}));
}

// Each row spoils one condition of a font that would otherwise give a correction for U+F761, so an
// empty result is due to that condition alone.
TEST_F(FontCorrections, FontsPassedOver) {
    const struct {
        const char* name;
        std::string subtype;
        std::string encoding;
        bool stream;
    } cases[] = {
        {"Type0 font", "/Type0", "<< /Differences [10 /a.sc] >>", true},
        {"named encoding", "/Type1", "/WinAnsiEncoding", true},
        {"Differences not an array", "/Type1", "<< /Differences /a.sc >>", true},
        {"ToUnicode not a stream", "/Type1", "<< /Differences [10 /a.sc] >>", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QPDFObjectHandle font = reportlab_font();
        // All three keys are set again in each round, since the rows share one font and nothing
        // may carry over from the row before.
        font.replaceKey("/Subtype", QPDFObjectHandle::newName(row.subtype));
        font.replaceKey("/Encoding", QPDFObjectHandle::parse(row.encoding));
        font.replaceKey("/ToUnicode", row.stream ? QPDFObjectHandle::newStream(&m_pdf, part_example_cmap)
                                                 : QPDFObjectHandle::newString(part_example_cmap));
        EXPECT_TRUE(collect().empty());
    }
}

TEST_F(FontCorrections, DifferencesCodesCountOnFromEachNumber) {
    // 20 /x.sc gives code 20, the integer 30 restarts at 30, and a name without text still takes a code.
    give_encoding(m_pdf, reportlab_font(), "[20 /x.sc 30 /notaglyph /T_h (skipped) /Q.swash]",
                  cmap("<14> <E014>\n<1E> <E01E>\n<1F> <E01F>\n<20> <E020>"));
    // The string in parentheses takes no code, so /T_h is 31 (1F) and /Q.swash is 32 (20). Code 30
    // does have a private-use target, but its name gives no text and it is left out.
    EXPECT_EQ(collect(), (PuaCorrections{{0xE014, "x"}, {0xE01F, "Th"}, {0xE020, "Q"}}));
}

TEST_F(FontCorrections, TheFontOfALaterPageDecides) {
    // The first page's font name sorts after the second's, so only the page order can decide.
    set_page_font(page(0), "/FZ", new_font(m_pdf, "[10 /a.sc]", cmap("<0A> <F761>")));
    // Both fonts send code 10 to the same character, so the two corrections compete for one entry
    // and the later page's "b" replaces "a".
    set_page_font(page(1), "/FA", new_font(m_pdf, "[10 /b.swash]", cmap("<0A> <F761>")));
    EXPECT_EQ(collect(), (PuaCorrections{{0xF761, "b"}}));
}

TEST_F(FontCorrections, UndecodableToUnicodeIsReadAsStored) {
    QPDFObjectHandle font = reportlab_font();
    give_encoding(m_pdf, font, "[10 /a.sc]", cmap("<0A> <F761>"));
    // The new dictionary claims compression while the data stays plain, so decoding fails and the
    // mapping can be found only in the raw bytes.
    font.getKey("/ToUnicode").replaceDict(QPDFObjectHandle::parse("<< /Filter /FlateDecode >>"));
    EXPECT_EQ(collect(), (PuaCorrections{{0xF761, "a"}}));
}

// groff's PDF keeps its resources on the parent node. All fonts there are made to offer a
// correction, yet nothing is collected until the same dictionary is set on the page itself, which
// proves that the empty result came from its place and not from the fonts.
TEST(FontCorrectionsOnGroff, InheritedResourcesAreNotConsulted) {
    testing::TempFolder folder;
    const std::filesystem::path file =
        testing::write_groff_pdf(testing::make_groff_book(1, 100, 1), folder.path());
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    // If the page had resources of its own, the test would say nothing about inheritance, so this
    // is checked first.
    ASSERT_FALSE(page.hasKey("/Resources"));
    QPDFObjectHandle resources = page.getKey("/Parent").getKey("/Resources");
    ASSERT_TRUE(resources.getKey("/Font").isDictionary());
    for (auto [name, font] : resources.getKey("/Font").ditems()) {
        give_encoding(pdf, font, "[10 /a.sc]", cmap("<0A> <F761>"));
    }
    EXPECT_TRUE(collect_font_corrections(pdf, pdf.getAllPages()).empty());
    page.replaceKey("/Resources", resources);
    EXPECT_EQ(collect_font_corrections(pdf, pdf.getAllPages()), (PuaCorrections{{0xF761, "a"}}));
}

// A dictionary is found whether it is stored directly or by reference; a name, a number or an
// absent key gives an empty result. The /Kind entries tell which dictionary came back. deref_obj
// keeps the object's identity and returns a direct value as it is.
TEST(ResolveToDict, OnlyDictionariesThroughReferences) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle target = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Kind /Target >>"));
    QPDFObjectHandle holder =
        QPDFObjectHandle::parse("<< /Direct << /Kind /Direct >> /Name /Font /Number 3 >>");
    holder.replaceKey("/Indirect", target);
    EXPECT_EQ(resolve_to_dict(pdf, holder, "/Direct")->getKey("/Kind").getName(), "/Direct");
    EXPECT_EQ(resolve_to_dict(pdf, holder, "/Indirect")->getKey("/Kind").getName(), "/Target");
    EXPECT_FALSE(resolve_to_dict(pdf, holder, "/Name"));
    EXPECT_FALSE(resolve_to_dict(pdf, holder, "/Number"));
    EXPECT_FALSE(resolve_to_dict(pdf, holder, "/Missing"));
    EXPECT_EQ(deref_obj(pdf, target).getObjGen(), target.getObjGen());
    EXPECT_EQ(deref_obj(pdf, QPDFObjectHandle::newInteger(7)).getIntValue(), 7);
}

// Opening brackets are removed from the front and closing ones from the end, however many there
// are; then one plus sign may precede the digits. The rest must be hex digits alone, at least one,
// with a value that fits 32 bits. Length does not matter: sixteen digits with leading zeros give
// 41 hex, while the nine digits of 100000000 are one too large.
TEST(ParseHexToken, Base16WithBracketsAndSign) {
    const struct {
        std::string_view token;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"<0A>", 10},
        {"0a", 10},
        {"<<0A>>", 10},
        {"<0A", 10},
        {"0A>", 10},
        {"+1F", 31},
        {"<+ff>", 255},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"0000000000000041", 0x41},
        {"100000000", {}},
        {"", {}},
        {"<>", {}},
        {"+", {}},
        {"<+>", {}},
        {"0x10", {}},
        {"1G", {}},
        {"-1", {}},
        {" 0A", {}},
        {"++1", {}},
        {"[<0041>", {}},
        {"0A>x", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.token);
        EXPECT_EQ(parse_hex_token(row.token), row.value);
    }
}

TEST(ReadToUnicodeMap, LineRules) {
    // Only the codes matter here; the texts are empty because the reader uses this map to decide
    // which codes to keep.
    const DifferencesMap wanted = {{0x01, ""}, {0x02, ""}, {0x03, ""}, {0x0A, ""}, {0x0B, ""},
                                   {0x0C, ""}, {0x1F, ""}, {0x20, ""}, {0x21, ""}, {0xFFFFFFF0, ""}};
    // In a range, a code gets the target plus its distance from the low code. From <DFFF>, code 1
    // falls on a surrogate and is dropped, while 2 and 3 give E000 and E001. Over the full range,
    // code FFFFFFF0 is wanted but its value lies above U+10FFFF. A high code below the low one
    // leaves the low code alone. A carriage return by itself does not end a line, so that whole
    // text is one begin line without mappings.
    const struct {
        const char* name;
        std::string content;
        ToUnicodeMap expected;
    } cases[] = {
        {"single mappings",
         "beginbfchar\n<0A> <F761>\n  <0B>   <FB03>  \nendbfchar",
         {{0x0A, 0xF761}, {0x0B, 0xFB03}}},
        {"a later mapping replaces", "beginbfchar\n<0A> <0041>\n<0A> <0042>\nendbfchar", {{0x0A, 0x42}}},
        {"range",
         "beginbfrange\n<01> <03> <E000>\nendbfrange",
         {{0x01, 0xE000}, {0x02, 0xE001}, {0x03, 0xE002}}},
        {"range whose high code is below its low",
         "beginbfrange\n<20> <1F> <E000>\nendbfrange",
         {{0x20, 0xE000}}},
        {"range values across the surrogates",
         "beginbfrange\n<01> <03> <DFFF>\nendbfrange",
         {{0x02, 0xE000}, {0x03, 0xE001}}},
        {"a range over every code is never expanded",
         "beginbfrange\n<00000000> <FFFFFFFF> <0000>\nendbfrange",
         {{0x01, 0x01},
          {0x02, 0x02},
          {0x03, 0x03},
          {0x0A, 0x0A},
          {0x0B, 0x0B},
          {0x0C, 0x0C},
          {0x1F, 0x1F},
          {0x20, 0x20},
          {0x21, 0x21}}},
        {"surrogate target", "beginbfchar\n<0A> <D835>\nendbfchar", {}},
        {"target above U+10FFFF (eight digits)", "beginbfchar\n<0A> <00660069>\nendbfchar", {}},
        {"array targets",
         "beginbfchar\n<0A> [<F761>]\nendbfchar\nbeginbfrange\n<0B> <0C> [<F762> <F763>]\nendbfrange",
         {}},
        {"one token", "beginbfchar\n<0A>\nendbfchar", {}},
        {"range with a bad token", "beginbfrange\n<01> <0x03> <E000>\nendbfrange", {}},
        {"mappings on the begin line", "2 beginbfchar <0A> <F761>\n<0B> <F762>\nendbfchar", {{0x0B, 0xF762}}},
        {"carriage returns alone", "beginbfchar\r<0A> <F761>\rendbfchar\r", {}},
        {"carriage return and line feed", "beginbfchar\r\n<0A> <F761>\r\nendbfchar\r\n", {{0x0A, 0xF761}}},
        {"no end line", "beginbfchar\n<0A> <F761>", {{0x0A, 0xF761}}},
        {"lines outside the sections",
         "<0A> <F761>\nbeginbfchar\n<0B> <F762>\nendbfchar\n<0C> <F763>",
         {{0x0B, 0xF762}}},
        {"codes without a differences entry", "beginbfchar\n<0D> <F761>\nendbfchar", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read_to_unicode_map(row.content, wanted), row.expected);
    }
}

// A known suffix is removed first and the rest is returned as it is, which is why f_f_i.sc gives
// "f_f_i" and not "ffi". The .sc suffix also lower-cases, so A.sc gives "a", while T.titl keeps
// its capital. Without a suffix, the parts between underscores are joined if each is exactly one
// character; an empty part or a longer one such as "long" gives no text. Plain names and unlisted
// suffixes such as .ss03 give none either.
TEST(GlyphNameText, SuffixAndLigatureRules) {
    const struct {
        std::string_view name;
        std::optional<std::string> text;
    } cases[] = {
        {"a.sc", "a"},    {"A.sc", "a"},       {"\u00C4.sc", "\u00E4"},
        {"x.smcp", "x"},  {"one.sups", "one"}, {"n.sinf", "n"},
        {"T.titl", "T"},  {"Q.swash", "Q"},    {"g.alt", "g"},
        {"s.ss01", "s"},  {"s.ss02", "s"},     {"f_f_i.sc", "f_f_i"},
        {"f_f_i", "ffi"}, {"T_h", "Th"},       {"f_f_l", "ffl"},
        {".sc", {}},      {"_", {}},           {"f__i", {}},
        {"f_", {}},       {"f_long", {}},      {"uni0066_0069", {}},
        {"space", {}},    {"a", {}},           {"a.ss03", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(glyph_name_text(row.name), row.text);
    }
}

} // namespace
} // namespace vorlith
