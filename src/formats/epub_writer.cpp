// SPDX-License-Identifier: MIT
#include "formats/epub_writer.hpp"

#include "formats/zip_writer.hpp"
#include "manuscript_text/manuscript_text.hpp"

#include <fmt/format.h>

#include <iterator>

namespace vorlith {

namespace {

// Builds an EPUB 2 archive in memory from the caller's book. Small generators each return one XML
// document as a string, add_entries feeds those and the caller's chapters and cover to the ZIP
// writer, and write_epub owns the buffer and finishes the archive. The documents refer to each
// other by file name and manifest id, so a name changed in one place must change in its
// counterparts. The first failing step ends the work, and its error is returned instead of bytes.
constexpr std::string_view xml_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Written into the XML without escaping, here as for the generator name, so neither may contain
// markup characters such as "&" or "<".
constexpr std::string_view toc_title = "Table Of Contents";
constexpr std::string_view generator = "Vorlith EPUB writer";
// Shared by the manifest and the archive entry, so the href and the stored name cannot drift
// apart; the same holds for the stylesheet.
constexpr std::string_view cover_file = "cover.png";
constexpr std::string_view stylesheet_file = "stylesheet.css";

using Out = std::back_insert_iterator<std::string>;

std::string container_document() {
    // The full-path is counted from the archive root and must equal the name under which
    // add_entries stores the package document, or a reader cannot find the book.
    return fmt::format(
        "{}<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
        "  <rootfiles>\n"
        "    <rootfile full-path=\"OEBPS/content.opf\" "
        "media-type=\"application/oebps-package+xml\"/>\n"
        "  </rootfiles>\n"
        "</container>\n",
        xml_declaration);
}

// Asks Apple's reader to honour the fonts the book specifies.
std::string display_options_document() {
    return fmt::format("{}<display_options>\n"
                       "  <platform name=\"*\">\n"
                       "    <option name=\"specified-fonts\">true</option>\n"
                       "  </platform>\n"
                       "</display_options>\n",
                       xml_declaration);
}

// The iterator is passed by value, but its copies append to the same string, so the caller's text
// grows in order.
void append_metadata(Out out, const EpubBook& book) {
    fmt::format_to(out,
                   "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                   "xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
                   "    <dc:identifier id=\"epub-id-1\">{}</dc:identifier>\n"
                   "    <dc:title>{}</dc:title>\n"
                   "    <dc:language>{}</dc:language>\n",
                   xml_text(book.identifier), xml_text(book.title), xml_text(book.language));
    // The test is for presence, not content: an author set to the empty string still gives an
    // empty element.
    if (book.author) {
        fmt::format_to(out, "    <dc:creator opf:role=\"aut\">{}</dc:creator>\n", xml_text(*book.author));
    }
    if (book.description) {
        fmt::format_to(out, "    <dc:description>{}</dc:description>\n", xml_text(*book.description));
    }
    if (book.publisher) {
        fmt::format_to(out, "    <dc:publisher>{}</dc:publisher>\n", xml_text(*book.publisher));
    }
    if (book.cover_png) {
        // The content is the manifest id of the cover image, given to it in package_document under
        // the same condition.
        fmt::format_to(out, "    <meta name=\"cover\" content=\"cover-image\"/>\n");
    }
    fmt::format_to(out, "  </metadata>\n");
}

// The media type goes in unescaped, since callers pass only literals.
void append_manifest_item(Out out, std::string_view id, std::string_view href, std::string_view media_type) {
    fmt::format_to(out, "    <item id=\"{}\" href=\"{}\" media-type=\"{}\"/>\n", xml_text(id), xml_text(href),
                   media_type);
}

std::string package_document(const EpubBook& book) {
    std::string xml(xml_declaration);
    Out out(xml);
    fmt::format_to(out, "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" "
                        "unique-identifier=\"epub-id-1\">\n");
    append_metadata(out, book);
    fmt::format_to(out, "  <manifest>\n");
    append_manifest_item(out, "ncx", "toc.ncx", "application/x-dtbncx+xml");
    append_manifest_item(out, "nav", "nav.xhtml", "application/xhtml+xml");
    if (book.cover_png) {
        append_manifest_item(out, "cover-image", cover_file, "image/png");
    }
    for (const EpubChapter& chapter : book.chapters) {
        // The file name is both id and href, so names must differ from each other and from the
        // fixed ids "ncx", "nav", "cover-image" and "stylesheet.css".
        append_manifest_item(out, chapter.file_name, chapter.file_name, "application/xhtml+xml");
    }
    append_manifest_item(out, stylesheet_file, stylesheet_file, "text/css");
    fmt::format_to(out, "  </manifest>\n  <spine toc=\"ncx\">\n");
    // The spine sets the reading order from the vector's order. Chapters without a title belong
    // here too; only the two tables leave them out.
    for (const EpubChapter& chapter : book.chapters) {
        fmt::format_to(out, "    <itemref idref=\"{}\"/>\n", xml_text(chapter.file_name));
    }
    fmt::format_to(out,
                   "  </spine>\n  <guide>\n"
                   "    <reference type=\"toc\" title=\"{}\" href=\"nav.xhtml\"/>\n"
                   "  </guide>\n</package>\n",
                   toc_title);
    return xml;
}

std::string navigation_control_file(const EpubBook& book) {
    std::string xml(xml_declaration);
    Out out(xml);
    // The dtb:uid has to equal the dc:identifier of the package document, so both come from
    // book.identifier.
    fmt::format_to(out,
                   "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
                   "  <head>\n"
                   "    <meta name=\"dtb:uid\" content=\"{}\"/>\n"
                   "    <meta name=\"dtb:depth\" content=\"1\"/>\n"
                   "    <meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
                   "    <meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n"
                   "  </head>\n"
                   "  <docTitle><text>{}</text></docTitle>\n"
                   "  <navMap>\n",
                   xml_text(book.identifier), toc_title);
    // Counts titled chapters only, which keeps the play order free of gaps: titles "A", "" and "B"
    // give navPoint-1 and navPoint-2.
    int point = 0;
    for (const EpubChapter& chapter : book.chapters) {
        if (chapter.title.empty()) {
            continue;
        }
        ++point;
        fmt::format_to(out,
                       "    <navPoint id=\"navPoint-{0}\" playOrder=\"{0}\">\n"
                       "      <navLabel><text>{1}</text></navLabel>\n"
                       "      <content src=\"{2}\"/>\n"
                       "    </navPoint>\n",
                       point, xml_text(chapter.title), xml_text(chapter.file_name));
    }
    fmt::format_to(out, "  </navMap>\n</ncx>\n");
    return xml;
}

std::string table_of_contents(const EpubBook& book) {
    std::string xml(xml_declaration);
    Out out(xml);
    fmt::format_to(out,
                   "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                   "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                   "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                   "<head>\n"
                   "  <title>{0}</title>\n"
                   "  <meta name=\"generator\" content=\"{1}\"/>\n"
                   "  <link rel=\"stylesheet\" type=\"text/css\" href=\"{2}\"/>\n"
                   "</head>\n"
                   "<body>\n"
                   "  <div id=\"toc\">\n"
                   "    <h1 id=\"toc-title\">{0}</h1>\n"
                   "    <ol>\n",
                   toc_title, generator, stylesheet_file);
    // Applies the same title test as the navigation control file, so both tables list the same
    // chapters. The links are bare file names because nav.xhtml lies beside the chapters in OEBPS.
    for (const EpubChapter& chapter : book.chapters) {
        if (!chapter.title.empty()) {
            fmt::format_to(out, "      <li><a href=\"{}\">{}</a></li>\n", xml_text(chapter.file_name),
                           xml_text(chapter.title));
        }
    }
    fmt::format_to(out, "    </ol>\n  </div>\n</body>\n</html>\n");
    return xml;
}

/// Adds every entry in container order, "mimetype" stored and the rest deflated.
Result<void> add_entries(ZipWriter& archive, const EpubBook& book,
                         std::chrono::system_clock::time_point modified) {
    const auto add = [&](std::string name, std::string_view bytes, bool deflate = true) {
        return archive.add({.name = std::move(name), .deflate = deflate, .modified = modified}, bytes);
    };
    // The EPUB container format wants this entry first and uncompressed, so that a reader can
    // recognise the file type from bytes at a fixed place near the start.
    if (Result<void> added = add("mimetype", "application/epub+zip", false); !added) {
        return added;
    }
    for (const auto& [name, bytes] :
         {std::pair{"META-INF/container.xml", container_document()},
          std::pair{"META-INF/com.apple.ibooks.display-options.xml", display_options_document()}}) {
        if (Result<void> added = add(name, bytes); !added) {
            return added;
        }
    }
    // Stored under the condition that also governs the manifest item, so neither appears without
    // the other.
    if (book.cover_png) {
        if (Result<void> added = add(fmt::format("OEBPS/{}", cover_file), *book.cover_png); !added) {
            return added;
        }
    }
    for (const EpubChapter& chapter : book.chapters) {
        // The document is stored as given, without escaping, so it must already be well-formed
        // XHTML. The entry name is the raw file name: "a&b.xhtml" here stands escaped in the
        // manifest, and parsing the XML gives the raw name back.
        if (Result<void> added = add("OEBPS/" + chapter.file_name, chapter.document); !added) {
            return added;
        }
    }
    // The explicit std::string around the literals gives the pairs one common type, without which
    // the braced list would not compile. All four documents are built before the first of them is
    // added.
    for (const auto& [name, bytes] : {std::pair{fmt::format("OEBPS/{}", stylesheet_file), std::string()},
                                      std::pair{std::string("OEBPS/content.opf"), package_document(book)},
                                      std::pair{std::string("OEBPS/toc.ncx"), navigation_control_file(book)},
                                      std::pair{std::string("OEBPS/nav.xhtml"), table_of_contents(book)}}) {
        if (Result<void> added = add(name, bytes); !added) {
            return added;
        }
    }
    return {};
}

} // namespace

Result<std::string> write_epub(const EpubBook& book, std::chrono::system_clock::time_point modified) {
    // Declared before the archive, which writes into it, so that it outlives the writer.
    std::string bytes;
    Result<ZipWriter> archive = ZipWriter::to_buffer(bytes);
    if (!archive) {
        return archive.error();
    }
    if (Result<void> added = add_entries(*archive, book, modified); !added) {
        return added.error();
    }
    // Must come after the last entry and before the bytes are returned: a ZIP ends with a
    // directory of its entries, and without it readers cannot open the archive.
    if (Result<void> finished = archive->finish(); !finished) {
        return finished.error();
    }
    return bytes;
}

} // namespace vorlith
