// SPDX-License-Identifier: MIT
#include "formats/pdf_import.hpp"

#include "formats/pdf_cleanup.hpp"
#include "support/groff_book.hpp"
#include "support/pdf_files.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::words_of;

// Runs extract_pdf on PDFs made on disk by reportlab, groff or qpdf, and checks the text or error
// message it gives. import_pdf captures standard error around the call, so the result and the
// progress lines can be compared together. text_of and error_of then take one side out of the
// result, and diagnostics builds the lines expected of a successful run. Page text comes from a
// helper program wrapped in a PdfPageReader; some tests pass a faulty helper to see what a failing
// page costs.
constexpr std::string_view numbered_pages_script = "import sys\n"
                                                   "from reportlab.pdfgen import canvas\n"
                                                   "c = canvas.Canvas(sys.argv[1])\n"
                                                   "for n in range(1, int(sys.argv[2]) + 1):\n"
                                                   "    c.setFont('Helvetica', 12)\n"
                                                   "    c.drawString(72, 700, 'Text of page %d.' % n)\n"
                                                   "    c.showPage()\n"
                                                   "c.save()\n";

// Three pages that hold an image and no text. The grey levels are 96, 136 and 176, so each scan
// differs from the others and stays within the 0 to 255 range of an 'L' image.
constexpr std::string_view scanned_book_script = "import sys\n"
                                                 "from PIL import Image\n"
                                                 "from reportlab.lib.utils import ImageReader\n"
                                                 "from reportlab.pdfgen import canvas\n"
                                                 "c = canvas.Canvas(sys.argv[1])\n"
                                                 "for n in range(3):\n"
                                                 "    scan = Image.new('L', (120, 160), 96 + 40 * n)\n"
                                                 "    c.drawImage(ImageReader(scan), 72, 100, 450, 600)\n"
                                                 "    c.showPage()\n"
                                                 "c.save()\n";

// The limit defaults to 30 seconds; the test with a hanging helper passes a shorter one, because
// it has to wait the limit out.
PdfPageReader page_reader(const char* program, std::chrono::milliseconds limit = 30s) {
    return PdfPageReader{program, limit};
}

// The default argument of import_pdf, so a test names a reader only when it wants a faulty one.
const PdfPageReader real_reader = page_reader(VORLITH_PDF_PAGES);

/// What one import gave: its result and the lines it wrote to standard error.
struct PdfImportResult {
    Result<std::string> text;
    std::string diagnostics;
};

// The capture must start before extract_pdf and end after it. GoogleTest allows one standard error
// capture at a time, so calls cannot be nested, though several may follow one another in a test.
PdfImportResult import_pdf(const std::filesystem::path& path, const PdfPageReader& reader = real_reader) {
    ::testing::internal::CaptureStderr();
    Result<std::string> text = extract_pdf(path, reader);
    return PdfImportResult{std::move(text), ::testing::internal::GetCapturedStderr()};
}

// A failed import is recorded as a test failure and gives an empty string, so the test goes on
// without reading a missing value. The recorded failure also keeps a failed import from passing
// where the expected text is itself empty. The error is read only when the check fails, since the
// streamed message is not evaluated otherwise.
std::string text_of(const PdfImportResult& import) {
    EXPECT_TRUE(import.text.ok()) << import.text.error().message;
    return import.text.ok() ? *import.text : std::string();
}

// The mirror of text_of: an import that unexpectedly succeeds is recorded as a failure and gives
// an empty message.
std::string error_of(const PdfImportResult& import) {
    EXPECT_FALSE(import.text.ok());
    return import.text.ok() ? std::string() : import.text.error().message;
}

// The error count is derived, so `extracted` must not exceed `pages` or the unsigned subtraction
// wraps. With 4 pages and 3 extracted, the second line reads "extracted 3/4 pages (1 errors)".
std::string diagnostics(std::size_t pages, std::size_t corrections, std::size_t extracted, std::size_t raw,
                        std::size_t cleaned) {
    return fmt::format("[PDF import] {0} pages, {1} PUA corrections built\n"
                       "[PDF import] extracted {2}/{0} pages ({3} errors), raw {4} chars\n"
                       "[PDF import] after cleanup: {5} chars\n",
                       pages, corrections, extracted, pages - extracted, raw, cleaned);
}

class PdfImport : public ::testing::Test {
protected:
    // The page count is part of the file name, so PDFs of different lengths can share the folder.
    // The count reaches the script as its second argument, after the output path.
    std::filesystem::path numbered_pages(int pages) {
        return testing::write_reportlab_pdf(m_folder.path(), fmt::format("numbered-{}", pages),
                                            std::string(numbered_pages_script), {std::to_string(pages)});
    }

    // GoogleTest builds a new fixture object for each test, so tests do not see each other's
    // files.
    testing::TempFolder m_folder;
};

TEST_F(PdfImport, FailuresGiveTheirMessages) {
    const std::filesystem::path plain = numbered_pages(2);
    testing::write_text(m_folder / "not.pdf", "plain words, no PDF");
    // The user password is not empty and the import is given none, so this file cannot be opened.
    const std::filesystem::path locked = testing::run_qpdf(
        {"--encrypt", "user", "owner", "256", "--", plain.string(), (m_folder / "locked.pdf").string()});
    const std::filesystem::path empty = testing::run_qpdf({"--empty", (m_folder / "empty.pdf").string()});
    const struct {
        // Only the start of the message is compared, as what follows the prefix can vary with the
        // path or the underlying error.
        const char* name;
        std::filesystem::path path;
        std::string prefix;
    } cases[] = {
        {"missing file", m_folder / "missing.pdf", "Failed to read PDF: cannot read \""},
        {"a folder", m_folder.path(), "Failed to read PDF: cannot read \""},
        {"not a PDF", m_folder / "not.pdf", "Failed to load PDF: "},
        {"needs a user password", locked, "PDF is encrypted and could not be decrypted: "},
        {"no pages", empty, "PDF contains no pages"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const PdfImportResult import = import_pdf(row.path);
        EXPECT_TRUE(error_of(import).starts_with(row.prefix)) << error_of(import);
        // These imports stop before the first progress line, so nothing may reach standard error.
        EXPECT_EQ(import.diagnostics, "");
    }
    // This message has no variable tail, so it is compared whole; the prefix check in the loop
    // would accept extra text after it.
    EXPECT_EQ(error_of(import_pdf(empty)), "PDF contains no pages");
}

TEST_F(PdfImport, EveryPageFailingIsAnError) {
    const PdfImportResult import =
        import_pdf(numbered_pages(2), page_reader(VORLITH_FAULTY_PDF_PAGES_EVERY_PAGE));
    EXPECT_EQ(error_of(import), "Failed to extract text from any page in the PDF");
    // Written out instead of built by diagnostics, because with no page extracted the run ends
    // before the line about the clean-up.
    EXPECT_EQ(import.diagnostics, "[PDF import] 2 pages, 0 PUA corrections built\n"
                                  "[PDF import] extracted 0/2 pages (2 errors), raw 0 chars\n");
}

// A PDF with an owner password but an empty user password can be read without asking for one. The
// import must give the same text as it does for the unencrypted file.
TEST_F(PdfImport, EmptyUserPasswordOpens) {
    const std::filesystem::path plain = numbered_pages(2);
    const std::filesystem::path encrypted = testing::run_qpdf(
        {"--encrypt", "", "owner", "256", "--", plain.string(), (m_folder / "encrypted.pdf").string()});
    EXPECT_EQ(text_of(import_pdf(encrypted)), "Text of page 1.\n\nText of page 2.");
    EXPECT_EQ(text_of(import_pdf(encrypted)), text_of(import_pdf(plain)));
}

TEST_F(PdfImport, ScannedBookGivesTheEmptyText) {
    const PdfImportResult import = import_pdf(
        testing::write_reportlab_pdf(m_folder.path(), "scanned", std::string(scanned_book_script)));
    EXPECT_EQ(text_of(import), "");
    // Each page's text is only the form feed that closes it, and a line feed after it.
    EXPECT_EQ(import.diagnostics, diagnostics(3, 0, 3, 6, 0));
}

TEST_F(PdfImport, AHelperThatDiesOrHangsCostsOnlyItsPage) {
    // Four pages put two good ones after the failing page 2, which shows that extraction carries
    // on past it.
    const std::filesystem::path pdf = numbered_pages(4);
    const struct {
        const char* name;
        PdfPageReader reader;
    } cases[] = {
        {"dies on page 2", page_reader(VORLITH_FAULTY_PDF_PAGES_DIE)},
        // The limit is the hung page's cost; the others must answer within it on a loaded machine too.
        {"hangs on page 2", page_reader(VORLITH_FAULTY_PDF_PAGES_HANG, 5s)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const PdfImportResult import = import_pdf(pdf, row.reader);
        const std::string expected = "Page 1 text.\n\nPage 3 text.\n\nPage 4 text.";
        EXPECT_EQ(text_of(import), expected);
        // Raw is 39, or 13 for each of the three pages that answered: 12 for the sentence and one
        // more. The cleaned text is 40, three times 12 plus two blank-line separators of 2 each,
        // so clean-up can lengthen the text.
        EXPECT_EQ(import.diagnostics, diagnostics(4, 0, 3, 39, expected.size()));
    }
}

TEST_F(PdfImport, ReportlabBookGivesTheWordsOfPdftotext) {
    const std::filesystem::path pdf =
        testing::write_reportlab_pdf(m_folder.path(), "book", testing::reportlab_book_script(60));
    const std::optional<std::string> reference = run_capturing_output({"pdftotext", pdf.string(), "-"});
    ASSERT_TRUE(reference);
    // Comparing words leaves out differences in spacing and line breaks between the import and
    // plain pdftotext output.
    const std::vector<std::string> words = words_of(*reference);
    // Guards against an empty or nearly empty reference, which would make the comparison below
    // prove little.
    ASSERT_GT(words.size(), 3000u);
    EXPECT_EQ(words_of(text_of(import_pdf(pdf))), words);
}

TEST_F(PdfImport, GroffBookIsItsPageTextCleanedUp) {
    const std::filesystem::path pdf =
        testing::write_groff_pdf(testing::make_groff_book(3, 700, 5), m_folder.path());
    const std::vector<std::string> pages = testing::pdftotext_pages(pdf);
    const std::string raw = testing::join_page_texts(pages);
    // The expected text goes through the same clean-up as the import, so this test covers how
    // pages are read and joined, not the clean-up rules themselves.
    const std::string expected = clean_pdf_text(raw, static_cast<std::uint32_t>(pages.size()));
    // Makes sure the sample really holds a chapter heading followed by a blank line before it is
    // used as the reference.
    ASSERT_NE(expected.find("CHAPTER II\n\n"), std::string::npos);

    const PdfImportResult import = import_pdf(pdf);

    EXPECT_EQ(text_of(import), expected);
    EXPECT_EQ(import.diagnostics, diagnostics(pages.size(), 0, pages.size(), raw.size(), expected.size()));
}

TEST_F(PdfImport, PrivateUseGlyphsAreCorrected) {
    const std::filesystem::path plain = numbered_pages(1);
    QPDF pdf;
    pdf.processFile(plain.c_str());
    // The handles refer to objects inside `pdf`, so the changes made through `font` below are what
    // the writer saves.
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    QPDFObjectHandle font = page.getKey("/Resources").getKey("/Font").getKey("/F1");
    // Differences number glyphs upwards from the given code: 10 is a.sc, 11 is f_f_i and 12 is
    // space.
    font.replaceKey("/Encoding", QPDFObjectHandle::parse("<< /Differences [10 /a.sc /f_f_i /space] >>"));
    // Code 10 maps to U+F761, in the private use area, and code 11 to U+FB03, the ffi ligature,
    // which is outside it. That is why one correction is expected, not two.
    font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, "/CIDInit /ProcSet findresource begin\n"
                                                                    "begincmap\n2 beginbfchar\n<0A> <F761>\n"
                                                                    "<0B> <FB03>\nendbfchar\nendcmap\n"));
    // "Sm", code 10, "ll", a space, "o", code 11 and "ce": Small office, once the glyphs are read.
    QPDFPageObjectHelper(page).addPageContents(
        QPDFObjectHandle::newStream(&pdf, "BT /F1 12 Tf 72 600 Td <536D0A6C6C206F0B6365> Tj ET\n"), false);
    // The result goes to a new file because qpdf may still read objects from the source while
    // writing.
    const std::filesystem::path corrected = m_folder / "corrected.pdf";
    QPDFWriter writer(pdf, corrected.c_str());
    writer.write();

    const PdfImportResult import = import_pdf(corrected);

    EXPECT_EQ(text_of(import), "Text of page 1.\n\nSmall office");
    // Only the first line is checked, since this test is about the number of corrections and not
    // the character counts.
    EXPECT_TRUE(import.diagnostics.starts_with("[PDF import] 1 pages, 1 PUA corrections built\n"));
}

} // namespace
} // namespace vorlith
