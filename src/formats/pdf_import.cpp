// SPDX-License-Identifier: MIT
#include "formats/pdf_import.hpp"

#include "formats/pdf_cleanup.hpp"
#include "formats/pdf_fonts.hpp"
#include "formats/pdf_page_stream.hpp"
#include "utils/process.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>
#include <qpdf/QPDFExc.hh>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace vorlith {

namespace {

constexpr std::chrono::seconds default_page_time_limit{30};
constexpr std::string_view page_helper_name = "vorlith-pdf-pages";

/// A file descriptor closed when it goes away.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd) : m_fd(fd) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor&&) = delete;
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    int get() const { return m_fd; }

private:
    int m_fd;
};

/// The counters and the raw text of the page extraction.
struct PageTexts {
    std::string raw;
    std::uint32_t extracted = 0;
    std::uint32_t failed = 0;
};

/// The file's bytes in an anonymous memory file, which each helper reads as its standard input.
OwnedDescriptor memory_file(std::string_view bytes) {
    OwnedDescriptor file(::memfd_create("vorlith-pdf", MFD_CLOEXEC));
    while (file.get() >= 0 && !bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return OwnedDescriptor(-1);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return file;
}

Result<void> load_document(QPDF& document, const std::string& bytes, const std::filesystem::path& path) {
    try {
        document.setSuppressWarnings(true);
        document.processMemoryFile(path.c_str(), bytes.data(), bytes.size(), "");
    } catch (const QPDFExc& fault) {
        if (fault.getErrorCode() == qpdf_e_password) {
            return fail(fmt::format("PDF is encrypted and could not be decrypted: {}", fault.what()));
        }
        return fail(fmt::format("Failed to load PDF: {}", fault.what()));
    } catch (const std::exception& fault) {
        return fail(fmt::format("Failed to load PDF: {}", fault.what()));
    }
    return {};
}

Result<std::vector<QPDFObjectHandle>> page_list(QPDF& document) {
    try {
        return document.getAllPages();
    } catch (const std::exception& fault) {
        return fail(fmt::format("Failed to load PDF: {}", fault.what()));
    }
}

void add_page(PageTexts& texts, const PageRecord& record) {
    if (!record.text) {
        ++texts.failed;
        return;
    }
    ++texts.extracted;
    if (!record.text->empty()) {
        texts.raw += *record.text;
        texts.raw += '\n';
    }
}

/// Runs one helper from page `first` on; the page after the last one it finished. A helper that dies or
/// misses the time limit costs the page it was on; one that cannot start costs every page left.
std::uint32_t run_page_helper(int input, std::uint32_t first, std::uint32_t count,
                              const PdfPageReader& reader, PageTexts& texts) {
    const auto give_up = [&]() {
        texts.failed += count - first;
        return count;
    };
    // The helpers share the memory file's offset: each starts reading from the beginning.
    if (input < 0 || ::lseek(input, 0, SEEK_SET) != 0) {
        return give_up();
    }
    Result<ChildProcess> helper =
        spawn_child({reader.program.string(), std::to_string(first), std::to_string(count)}, input);
    if (!helper) {
        return give_up();
    }
    PageRecordReader records(helper->output());
    for (std::uint32_t page = first; page < count; ++page) {
        const std::optional<PageRecord> record =
            records.next(std::chrono::steady_clock::now() + reader.page_time_limit);
        if (!record) {
            ++texts.failed;
            helper->kill();
            return page + 1;
        }
        add_page(texts, *record);
    }
    // Every page is in: a helper slow to exit is not waited for.
    helper->kill();
    return count;
}

PageTexts extract_page_texts(std::string_view bytes, std::uint32_t count, const PdfPageReader& reader) {
    PageTexts texts;
    const OwnedDescriptor input = memory_file(bytes);
    for (std::uint32_t page = 0; page < count;) {
        page = run_page_helper(input.get(), page, count, reader, texts);
    }
    return texts;
}

/// The text with every key of `corrections` replaced by its text; replacements are not looked at again.
std::string apply_corrections(std::string_view text, const PuaCorrections& corrections) {
    std::string corrected;
    corrected.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t here = offset;
        const auto replacement = corrections.find(next_code_point(text, offset));
        if (replacement != corrections.end()) {
            corrected += replacement->second;
        } else {
            corrected += text.substr(here, offset - here);
        }
    }
    return corrected;
}

} // namespace

PdfPageReader default_pdf_page_reader() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Never a bare name, which the start would look up on PATH: without its own path no helper starts.
    return PdfPageReader{error ? std::filesystem::path() : executable.parent_path() / page_helper_name,
                         default_page_time_limit};
}

Result<std::string> extract_pdf(const std::filesystem::path& path) {
    return extract_pdf(path, default_pdf_page_reader());
}

Result<std::string> extract_pdf(const std::filesystem::path& path, const PdfPageReader& reader) {
    const Result<std::string> bytes = read_file_bytes(path);
    if (!bytes) {
        return fail(fmt::format("Failed to read PDF: {}", bytes.error().message));
    }
    QPDF document;
    if (Result<void> loaded = load_document(document, *bytes, path); !loaded) {
        return loaded.error();
    }
    const Result<std::vector<QPDFObjectHandle>> pages = page_list(document);
    if (!pages) {
        return pages.error();
    }
    if (pages->empty()) {
        return fail("PDF contains no pages");
    }
    const auto count = static_cast<std::uint32_t>(pages->size());
    const PuaCorrections corrections = collect_font_corrections(document, *pages);
    fmt::print(stderr, "[PDF import] {} pages, {} PUA corrections built\n", count, corrections.size());
    const PageTexts texts = extract_page_texts(*bytes, count, reader);
    fmt::print(stderr, "[PDF import] extracted {}/{} pages ({} errors), raw {} chars\n", texts.extracted,
               count, texts.failed, texts.raw.size());
    if (texts.extracted == 0) {
        return fail("Failed to extract text from any page in the PDF");
    }
    const std::string text = clean_pdf_text(
        corrections.empty() ? texts.raw : apply_corrections(texts.raw, corrections), texts.extracted);
    fmt::print(stderr, "[PDF import] after cleanup: {} chars\n", text.size());
    return text;
}

} // namespace vorlith
