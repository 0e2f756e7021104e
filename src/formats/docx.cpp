// SPDX-License-Identifier: MIT
#include "formats/docx.hpp"

#include "formats/archive_entry.hpp"
#include "formats/zip_reader.hpp"
#include "utils/unicode.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace vorlith {

namespace {

/// WordprocessingML's namespace, transitional and strict.
constexpr std::array<std::string_view, 2> word_namespaces = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main"};
constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
/// The relationship type of a package's main part, transitional and strict.
constexpr std::array<std::string_view, 2> office_document_types = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"};
constexpr std::string_view package_relationships = "_rels/.rels";
constexpr std::string_view default_main_part = "word/document.xml";

/// Elements holding the body's paragraphs: tables, their rows and cells, content controls, custom XML.
constexpr std::array<std::string_view, 6> block_containers = {"tbl", "tr",         "tc",
                                                              "sdt", "sdtContent", "customXml"};
/// Elements of a paragraph holding runs: links, tracked insertions and moves, smart tags, simple fields,
/// content controls, custom XML, text direction.
constexpr std::array<std::string_view, 10> run_containers = {
    "hyperlink", "ins", "moveTo", "smartTag", "fldSimple", "sdt", "sdtContent", "customXml", "dir", "bdo"};
/// How deeply containers may nest before the walk stops; real documents stay far below it.
constexpr int max_nesting = 256;

template <std::size_t count>
bool is_one_of(const std::array<std::string_view, count>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

/// An element's namespace name and local name.
struct ExpandedName {
    std::string_view namespace_name;
    std::string_view local;
};

/// The namespace declarations in scope, innermost last.
class Namespaces {
public:
    /// Adds the element's declarations; returns the mark to drop them with.
    std::size_t enter(const pugi::xml_node& element) {
        const std::size_t mark = m_bindings.size();
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "xmlns") {
                m_bindings.emplace_back("", attribute.value());
            } else if (name.starts_with("xmlns:")) {
                m_bindings.emplace_back(name.substr(6), attribute.value());
            }
        }
        return mark;
    }

    void leave(std::size_t mark) { m_bindings.resize(mark); }

    ExpandedName expand(const pugi::xml_node& element) const {
        const std::string_view name = element.name();
        const std::size_t colon = name.find(':');
        const std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
        const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
        for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
            if (binding->first == prefix) {
                return {binding->second, local};
            }
        }
        return {"", local};
    }

private:
    std::vector<std::pair<std::string_view, std::string_view>> m_bindings;
};

/// The parsed XML, or the parser's description of the fault.
Result<pugi::xml_document> parse_xml(std::string_view bytes) {
    pugi::xml_document document;
    // Text elements holding only spaces are text.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        return fail(std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
    }
    return document;
}

/// The body's text, gathered by walking its paragraphs in document order.
class BodyWalker {
public:
    /// The text of the `body` element; false when containers nest too deeply.
    bool walk(const pugi::xml_node& body, Namespaces& namespaces) {
        m_namespaces = &namespaces;
        return blocks(body, 0);
    }

    std::string take_text() { return std::move(m_text); }

private:
    /// The local name of a WordprocessingML element, or empty for any other node.
    std::string_view word_name(const pugi::xml_node& node) const {
        if (node.type() != pugi::node_element) {
            return {};
        }
        const ExpandedName name = m_namespaces->expand(node);
        return is_one_of(word_namespaces, name.namespace_name) ? name.local : std::string_view();
    }

    bool blocks(const pugi::xml_node& container, int depth) {
        if (depth > max_nesting) {
            return false;
        }
        for (const pugi::xml_node& child : container.children()) {
            const std::size_t mark = m_namespaces->enter(child);
            const std::string_view name = word_name(child);
            bool walked = true;
            if (name == "p") {
                walked = runs(child, depth + 1);
                m_text += '\n';
            } else if (is_one_of(block_containers, name)) {
                walked = blocks(child, depth + 1);
            }
            m_namespaces->leave(mark);
            if (!walked) {
                return false;
            }
        }
        return true;
    }

    bool runs(const pugi::xml_node& container, int depth) {
        if (depth > max_nesting) {
            return false;
        }
        for (const pugi::xml_node& child : container.children()) {
            const std::size_t mark = m_namespaces->enter(child);
            const std::string_view name = word_name(child);
            bool walked = true;
            if (name == "r") {
                run(child);
            } else if (is_one_of(run_containers, name)) {
                walked = runs(child, depth + 1);
            }
            m_namespaces->leave(mark);
            if (!walked) {
                return false;
            }
        }
        return true;
    }

    void run(const pugi::xml_node& run) {
        for (const pugi::xml_node& child : run.children()) {
            const std::size_t mark = m_namespaces->enter(child);
            const std::string_view name = word_name(child);
            if (name == "t") {
                for (const pugi::xml_node& text : child.children()) {
                    if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) {
                        m_text += text.value();
                    }
                }
            } else if (name == "tab" || name == "ptab") {
                m_text += '\t';
            } else if (name == "br" || name == "cr") {
                m_text += '\n';
            } else if (name == "noBreakHyphen") {
                m_text += "\u2011";
            }
            m_namespaces->leave(mark);
        }
    }

    Namespaces* m_namespaces = nullptr;
    std::string m_text;
};

/// The first WordprocessingML child element of this local name, its namespace declarations left in scope.
pugi::xml_node find_word_child(const pugi::xml_node& parent, Namespaces& namespaces, std::string_view local) {
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::size_t mark = namespaces.enter(child);
        const ExpandedName name = namespaces.expand(child);
        if (is_one_of(word_namespaces, name.namespace_name) && name.local == local) {
            return child;
        }
        namespaces.leave(mark);
    }
    return {};
}

/// The main part's name as the package relationships give it, else the usual one.
std::string main_part_name(const ZipArchive& archive) {
    Result<std::string> relationships = read_zip_entry_bytes(archive, package_relationships);
    Result<pugi::xml_document> parsed = relationships ? parse_xml(*relationships) : relationships.error();
    if (!parsed) {
        return std::string(default_main_part);
    }
    Namespaces namespaces;
    const pugi::xml_node root = parsed->document_element();
    namespaces.enter(root);
    const ExpandedName root_name = namespaces.expand(root);
    if (root_name.namespace_name != relationships_namespace || root_name.local != "Relationships") {
        return std::string(default_main_part);
    }
    for (const pugi::xml_node& child : root.children()) {
        const std::size_t mark = namespaces.enter(child);
        const ExpandedName name = namespaces.expand(child);
        namespaces.leave(mark);
        std::string_view target = child.attribute("Target").value();
        if (child.type() == pugi::node_element && name.namespace_name == relationships_namespace &&
            name.local == "Relationship" &&
            is_one_of(office_document_types, child.attribute("Type").value()) &&
            std::string_view(child.attribute("TargetMode").value()) != "External" && !target.empty()) {
            // A target is relative to the package root; a leading "/" names the root itself.
            while (target.starts_with('/')) {
                target.remove_prefix(1);
            }
            const std::vector<std::string> names = archive.entry_names();
            return find_entry_name(names, target).value_or(std::string(target));
        }
    }
    return std::string(default_main_part);
}

} // namespace

Result<std::string> docx_body_text(std::string_view document_xml) {
    Result<pugi::xml_document> parsed = parse_xml(document_xml);
    if (!parsed) {
        return parsed.error();
    }
    Namespaces namespaces;
    const pugi::xml_node document = find_word_child(*parsed, namespaces, "document");
    const pugi::xml_node body = document ? find_word_child(document, namespaces, "body") : pugi::xml_node();
    if (!body) {
        return fail("the main part holds no document body");
    }
    BodyWalker walker;
    if (!walker.walk(body, namespaces)) {
        return fail("the document nests its elements too deeply");
    }
    // The parser passes bytes of a UTF-8 part through unchecked.
    return to_valid_utf8(walker.take_text());
}

Result<std::string> extract_docx(const std::filesystem::path& path) {
    constexpr std::string_view parse_prefix = "Failed to parse DOCX: ";
    Result<ZipArchive> archive = ZipArchive::open(path, {"Failed to read DOCX: ", parse_prefix});
    if (!archive) {
        return archive.error();
    }
    Result<std::string> part = read_zip_entry_bytes(*archive, main_part_name(*archive));
    Result<std::string> text = part ? docx_body_text(*part) : part.error();
    if (!text) {
        return fail(std::string(parse_prefix) + text.error().message);
    }
    return text;
}

} // namespace vorlith
