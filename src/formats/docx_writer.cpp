// SPDX-License-Identifier: MIT
#include "formats/docx_writer.hpp"

#include "core/identity.hpp"
#include "manuscript_text/manuscript_text.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <iterator>
#include <utility>

namespace vorlith {

namespace {

// Turns a `DocxDocument` into the XML parts of a Word package and adds them to a ZIP archive.
// `write_docx` is the entry point: `docx_parts` builds each part as a string in memory, then the
// parts are added in order and the archive is finished. Inside a part, paragraphs, runs and
// properties are appended through an `Out` iterator, whose copies all write to the same string.
// Parts refer to each other by identifiers and names, so whether a header is present must be
// answered alike in the section, the relationships, the content types and the part list.
constexpr std::string_view standalone_xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Declared on the root of the document, header, styles and settings parts. The "r" prefix is
// needed for the `r:id` attributes that `append_section` writes.
constexpr std::string_view main_namespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr std::string_view relationship_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view content_type_base =
    "application/vnd.openxmlformats-officedocument.wordprocessingml";

// The identifiers join a header reference in `append_section` to its entry in
// `document_relationships_part`; a mismatch would leave the reference pointing at nothing.
constexpr std::string_view default_header_id = "rIdHeader1";
constexpr std::string_view first_header_id = "rIdHeader2";
// Names without a folder, because relationship targets are relative to "word/"; the content types
// and the archive entry names put that folder in front.
constexpr std::string_view default_header_part = "header1.xml";
constexpr std::string_view first_header_part = "header2.xml";
constexpr int heading_styles = 3;

using Out = std::back_insert_iterator<std::string>;

std::string_view align_value(DocxAlign align) {
    switch (align) {
    case DocxAlign::Center:
        return "center";
    case DocxAlign::Right:
        return "right";
    case DocxAlign::Both:
        return "both";
    // `append_paragraph_properties` skips `None`, so the empty string below never becomes an
    // attribute value.
    case DocxAlign::None:
        break;
    }
    return "";
}

// The order is bold, italic, size, underline because the schema fixes the sequence of these
// elements, which is why underline comes after the size. A run with nothing set gets no element at
// all and falls back to the document defaults.
void append_run_properties(Out out, const DocxRun& run) {
    if (!run.bold && !run.italic && !run.underline && !run.size) {
        return;
    }
    fmt::format_to(out, "<w:rPr>{}{}", run.bold ? "<w:b/>" : "", run.italic ? "<w:i/>" : "");
    if (run.size) {
        // Half-points: a size of 24 gives 12-point text.
        fmt::format_to(out, "<w:sz w:val=\"{0}\"/><w:szCs w:val=\"{0}\"/>", *run.size);
    }
    fmt::format_to(out, "{}</w:rPr>", run.underline ? "<w:u w:val=\"single\"/>" : "");
}

/// The five runs of a complex PAGE field, each with the run's properties; "1" stands until it is updated.
void append_page_field(Out out, const DocxRun& run) {
    // The order matters: a reader takes the instruction between "begin" and "separate", and
    // replaces what stands between "separate" and "end" with the page number.
    constexpr std::string_view pieces[] = {
        "<w:fldChar w:fldCharType=\"begin\"/>", "<w:instrText xml:space=\"preserve\"> PAGE </w:instrText>",
        "<w:fldChar w:fldCharType=\"separate\"/>", "<w:t>1</w:t>", "<w:fldChar w:fldCharType=\"end\"/>"};
    for (const std::string_view piece : pieces) {
        fmt::format_to(out, "<w:r>");
        append_run_properties(out, run);
        fmt::format_to(out, "{}</w:r>", piece);
    }
}

// A line break is written without its text or character properties, and a page number ignores its
// text; just a text run uses both.
void append_run(Out out, const DocxRun& run) {
    switch (run.kind) {
    case DocxRun::Kind::LineBreak:
        fmt::format_to(out, "<w:r><w:br/></w:r>");
        return;
    case DocxRun::Kind::PageNumber:
        append_page_field(out, run);
        return;
    case DocxRun::Kind::Text:
        break;
    }
    fmt::format_to(out, "<w:r>");
    append_run_properties(out, run);
    // Without `xml:space="preserve"` a reader may drop spaces at the ends of the text, so "Chapter
    // " followed by another run would lose its gap.
    fmt::format_to(out, "<w:t xml:space=\"preserve\">{}</w:t></w:r>", xml_text(run.text));
}

// A left indent of 720 with the rest zero gives `<w:ind w:left="720"/>`; if the three values are
// zero, an element without attributes remains.
void append_indent(Out out, const DocxIndent& indent) {
    fmt::format_to(out, "<w:ind");
    const std::pair<std::string_view, int> values[] = {
        {"left", indent.left}, {"right", indent.right}, {"firstLine", indent.first_line}};
    for (const auto& [name, value] : values) {
        if (value != 0) {
            fmt::format_to(out, " w:{}=\"{}\"", name, value);
        }
    }
    fmt::format_to(out, "/>");
}

// The children follow the schema's sequence: style, page break, spacing, indent, alignment. A new
// property has to go in at its place in that sequence, not simply at the end. A paragraph with
// nothing set still gets an empty `w:pPr`.
void append_paragraph_properties(Out out, const DocxParagraph& paragraph) {
    fmt::format_to(out, "<w:pPr>");
    if (!paragraph.style.empty()) {
        fmt::format_to(out, "<w:pStyle w:val=\"{}\"/>", xml_text(paragraph.style));
    }
    if (paragraph.page_break_before) {
        fmt::format_to(out, "<w:pageBreakBefore/>");
    }
    // The condition tests whether spacing is set, not its values: a default `DocxSpacing` writes
    // 0, 0 and 240, so zeros here are explicit, unlike in the indent.
    if (const auto& spacing = paragraph.spacing) {
        fmt::format_to(out, "<w:spacing w:before=\"{}\" w:after=\"{}\" w:line=\"{}\" w:lineRule=\"auto\"/>",
                       spacing->before, spacing->after, spacing->line);
    }
    if (paragraph.indent) {
        append_indent(out, *paragraph.indent);
    }
    if (paragraph.align != DocxAlign::None) {
        fmt::format_to(out, "<w:jc w:val=\"{}\"/>", align_value(paragraph.align));
    }
    fmt::format_to(out, "</w:pPr>");
}

void append_paragraphs(Out out, const std::vector<DocxParagraph>& paragraphs) {
    for (const DocxParagraph& paragraph : paragraphs) {
        fmt::format_to(out, "<w:p>");
        append_paragraph_properties(out, paragraph);
        for (const DocxRun& run : paragraph.runs) {
            append_run(out, run);
        }
        fmt::format_to(out, "</w:p>");
    }
}

// Header references come first, then page size and margins, then `w:titlePg`, as the schema orders
// them. The tests ask whether a header is set, so an empty list still counts as a header.
void append_section(Out out, const DocxDocument& document) {
    const DocxPage& page = document.page;
    fmt::format_to(out, "<w:sectPr>");
    if (document.header) {
        fmt::format_to(out, "<w:headerReference w:type=\"default\" r:id=\"{}\"/>", default_header_id);
    }
    if (document.first_page_header) {
        fmt::format_to(out, "<w:headerReference w:type=\"first\" r:id=\"{}\"/>", first_header_id);
    }
    fmt::format_to(out,
                   "<w:pgSz w:w=\"{}\" w:h=\"{}\"/><w:pgMar w:top=\"{}\" w:right=\"{}\" w:bottom=\"{}\" "
                   "w:left=\"{}\" w:header=\"{}\" w:footer=\"{}\" w:gutter=\"{}\"/>",
                   page.width, page.height, page.top, page.right, page.bottom, page.left, page.header,
                   page.footer, page.gutter);
    // The "first" reference takes effect only with `w:titlePg`. If just the first-page header is
    // set, the later pages have no header.
    fmt::format_to(out, "{}</w:sectPr>", document.first_page_header ? "<w:titlePg/>" : "");
}

std::string document_part(const DocxDocument& document) {
    std::string xml(standalone_xml_declaration);
    // The iterator points at `xml`, so copies passed by value to the helpers keep appending here
    // and their results need not be assigned back.
    Out out(xml);
    fmt::format_to(out, "<w:document {}><w:body>", main_namespaces);
    append_paragraphs(out, document.body);
    // The section properties that govern the whole document must be the last child of the body,
    // hence after the paragraphs.
    append_section(out, document);
    fmt::format_to(out, "</w:body></w:document>");
    return xml;
}

std::string header_part(const std::vector<DocxParagraph>& paragraphs) {
    std::string xml(standalone_xml_declaration);
    Out out(xml);
    fmt::format_to(out, "<w:hdr {}>", main_namespaces);
    // A header holds at least one paragraph.
    append_paragraphs(out, paragraphs.empty() ? std::vector<DocxParagraph>(1) : paragraphs);
    fmt::format_to(out, "</w:hdr>");
    return xml;
}

std::string styles_part(const DocxDocument& document) {
    std::string xml(standalone_xml_declaration);
    Out out(xml);
    fmt::format_to(out, "<w:styles {}><w:docDefaults><w:rPrDefault><w:rPr>", main_namespaces);
    // An empty name would otherwise be written as a font called "", so the element is left out.
    if (!document.default_font.empty()) {
        fmt::format_to(out, "<w:rFonts w:ascii=\"{0}\" w:hAnsi=\"{0}\" w:cs=\"{0}\"/>",
                       xml_text(document.default_font));
    }
    // The size is always written; the default of 22 half-points is 11 points.
    fmt::format_to(out,
                   "<w:sz w:val=\"{0}\"/><w:szCs w:val=\"{0}\"/></w:rPr></w:rPrDefault>"
                   "<w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>"
                   "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                   "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>",
                   document.default_size);
    // Outline levels count from zero: "Heading1" gets 0 and "Heading3" gets 2.
    for (int level = 1; level <= heading_styles; ++level) {
        fmt::format_to(
            out,
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading{0}\"><w:name w:val=\"heading {0}\"/>"
            "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
            "<w:pPr><w:outlineLvl w:val=\"{1}\"/></w:pPr></w:style>",
            level, level - 1);
    }
    fmt::format_to(out, "</w:styles>");
    return xml;
}

// The tab stop is in twips, so 720 is half an inch. Without the compatibility setting, Word opens
// the document in compatibility mode.
std::string settings_part() {
    return fmt::format("{}<w:settings {}><w:defaultTabStop w:val=\"720\"/><w:compat><w:compatSetting "
                       "w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" "
                       "w:val=\"15\"/></w:compat></w:settings>",
                       standalone_xml_declaration, main_namespaces);
}

std::string content_types_part(const DocxDocument& document) {
    std::string xml(standalone_xml_declaration);
    Out out(xml);
    fmt::format_to(out,
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                   "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/word/document.xml\" ContentType=\"{0}.document.main+xml\"/>"
                   "<Override PartName=\"/word/styles.xml\" ContentType=\"{0}.styles+xml\"/>"
                   "<Override PartName=\"/word/settings.xml\" ContentType=\"{0}.settings+xml\"/>",
                   content_type_base);
    // The "xml" default would class a header as plain XML, so each header present needs its own
    // override; an override for an absent one would name a part that is not in the package.
    for (const auto& [present, part] :
         {std::pair{document.header.has_value(), default_header_part},
          std::pair{document.first_page_header.has_value(), first_header_part}}) {
        if (present) {
            fmt::format_to(out, "<Override PartName=\"/word/{}\" ContentType=\"{}.header+xml\"/>", part,
                           content_type_base);
        }
    }
    fmt::format_to(out,
                   "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-"
                   "package.core-properties+xml\"/><Override PartName=\"/docProps/app.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                   "</Types>");
    return xml;
}

// Targets are relative to the package root. The officeDocument relationship is how a reader finds
// the main part.
std::string package_relationships_part() {
    return fmt::format(
        "{0}<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"{1}/officeDocument\" Target=\"word/document.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
        "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"{1}/extended-properties\" Target=\"docProps/app.xml\"/>"
        "</Relationships>",
        standalone_xml_declaration, relationship_base);
}

// Targets are relative to the main part's folder: "styles.xml" means "word/styles.xml".
std::string document_relationships_part(const DocxDocument& document) {
    std::string xml(standalone_xml_declaration);
    Out out(xml);
    fmt::format_to(out,
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rIdStyles\" Type=\"{0}/styles\" Target=\"styles.xml\"/>"
                   "<Relationship Id=\"rIdSettings\" Type=\"{0}/settings\" Target=\"settings.xml\"/>",
                   relationship_base);
    if (document.header) {
        fmt::format_to(out, "<Relationship Id=\"{}\" Type=\"{}/header\" Target=\"{}\"/>", default_header_id,
                       relationship_base, default_header_part);
    }
    if (document.first_page_header) {
        fmt::format_to(out, "<Relationship Id=\"{}\" Type=\"{}/header\" Target=\"{}\"/>", first_header_id,
                       relationship_base, first_header_part);
    }
    fmt::format_to(out, "</Relationships>");
    return xml;
}

std::string core_properties_part(std::chrono::system_clock::time_point created) {
    // Cut down to whole seconds so that no fraction gets into the stamp: 12:30:45.678 becomes
    // "12:30:45Z". The "Z" marks UTC, which the system clock counts in.
    const std::string stamp =
        fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", std::chrono::floor<std::chrono::seconds>(created));
    return fmt::format(
        "{0}<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
        "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/"
        "terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">{1}</dcterms:created>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">{1}</dcterms:modified></cp:coreProperties>",
        standalone_xml_declaration, stamp);
}

std::string app_properties_part() {
    return fmt::format("{}<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "extended-properties\"><Application>Vorlith {}</Application></Properties>",
                       standalone_xml_declaration, xml_text(application_version));
}

/// The package's parts in their archive order, as entry name and text.
std::vector<std::pair<std::string, std::string>> docx_parts(const DocxDocument& document,
                                                            std::chrono::system_clock::time_point created) {
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", content_types_part(document)},
        {"_rels/.rels", package_relationships_part()},
        {"docProps/core.xml", core_properties_part(created)},
        {"docProps/app.xml", app_properties_part()},
        {"word/document.xml", document_part(document)},
        {"word/_rels/document.xml.rels", document_relationships_part(document)},
        {"word/styles.xml", styles_part(document)},
        {"word/settings.xml", settings_part()},
    };
    // Added under the same condition as its override, relationship and section reference; change
    // the four together.
    if (document.header) {
        parts.emplace_back(fmt::format("word/{}", default_header_part), header_part(*document.header));
    }
    if (document.first_page_header) {
        parts.emplace_back(fmt::format("word/{}", first_header_part),
                           header_part(*document.first_page_header));
    }
    return parts;
}

} // namespace

DocxRun docx_text_run(std::string text) {
    return DocxRun{.text = std::move(text)};
}

DocxRun docx_line_break() {
    return DocxRun{.kind = DocxRun::Kind::LineBreak};
}

// Properties the caller sets on this run are carried onto each run of the field.
DocxRun docx_page_number() {
    return DocxRun{.kind = DocxRun::Kind::PageNumber};
}

// The first failed add ends the work and returns its error without calling `finish`, so the
// archive stays unfinished. Otherwise the result of `finish` decides success.
Result<void> write_docx(ZipWriter& archive, const DocxDocument& document,
                        std::chrono::system_clock::time_point created) {
    for (const auto& [name, text] : docx_parts(document, created)) {
        if (Result<void> added = archive.add(ZipEntryInfo{.name = name, .modified = created}, text); !added) {
            return added;
        }
    }
    return archive.finish();
}

} // namespace vorlith
