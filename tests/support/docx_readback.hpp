// SPDX-License-Identifier: MIT
#pragma once

// Word documents read back by outside readers: python-docx (paragraphs, runs, the section) and pandoc.

#include "core/json.hpp"
#include "support/process.hpp"

#include <filesystem>
#include <string>

namespace vorlith::testing {

/// Dumps a DOCX as python-docx sees it, after checking the package's structure: every part is well-formed
/// XML, every part has a content type, and every relationship target exists.
inline constexpr const char* docx_dump_script = R"PY(
import json, sys, zipfile, posixpath
from xml.dom import minidom
import docx

path = sys.argv[1]
with zipfile.ZipFile(path) as archive:
    names = archive.namelist()
    for name in names:
        minidom.parseString(archive.read(name))
    types = minidom.parseString(archive.read('[Content_Types].xml'))
    defaults = {e.getAttribute('Extension') for e in types.getElementsByTagName('Default')}
    overrides = {e.getAttribute('PartName') for e in types.getElementsByTagName('Override')}
    for name in names:
        if '/' + name not in overrides and name.rsplit('.', 1)[-1] not in defaults:
            raise SystemExit('no content type for ' + name)
    for rels in [n for n in names if n.endswith('.rels')]:
        base = posixpath.dirname(posixpath.dirname(rels))
        for rel in minidom.parseString(archive.read(rels)).getElementsByTagName('Relationship'):
            target = posixpath.normpath(posixpath.join(base, rel.getAttribute('Target')))
            if target not in names:
                raise SystemExit('missing relationship target ' + target)

def twips(length):
    return None if length is None else length.twips

def run_of(run):
    xml = run._r.xml
    return {'text': run.text, 'bold': run.bold, 'italic': run.italic, 'underline': run.underline,
            'size': None if run.font.size is None else round(run.font.size.pt * 2),
            'break': '<w:br/>' in xml, 'field': 'PAGE' in xml}

def paragraph_of(paragraph):
    form = paragraph.paragraph_format
    return {'text': paragraph.text, 'style': paragraph.style.name,
            'align': None if paragraph.alignment is None else str(paragraph.alignment).split(' ')[0],
            'left': twips(form.left_indent), 'right': twips(form.right_indent),
            'first_line': twips(form.first_line_indent), 'page_break_before': form.page_break_before,
            'before': twips(form.space_before), 'after': twips(form.space_after),
            'line_spacing': form.line_spacing, 'runs': [run_of(r) for r in paragraph.runs]}

document = docx.Document(path)
section = document.sections[0]
fonts = document.styles.element.xpath('w:docDefaults/w:rPrDefault/w:rPr/w:rFonts')
print(json.dumps({
    'page': [twips(section.page_width), twips(section.page_height)],
    'margins': [twips(section.top_margin), twips(section.right_margin), twips(section.bottom_margin),
                twips(section.left_margin), twips(section.header_distance), twips(section.footer_distance),
                twips(section.gutter)],
    'first_page_header': section.different_first_page_header_footer,
    'header': [paragraph_of(p) for p in section.header.paragraphs] if not section.header.is_linked_to_previous else None,
    'first_header': [p.text for p in section.first_page_header.paragraphs]
                    if not section.first_page_header.is_linked_to_previous else None,
    'default_fonts': [fonts[0].get('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}' + k)
                      for k in ('ascii', 'hAnsi', 'cs')] if fonts else None,
    'default_size': document.styles.element.xpath('string(w:docDefaults/w:rPrDefault/w:rPr/w:sz/@w:val)'),
    'paragraphs': [paragraph_of(p) for p in document.paragraphs],
}))
)PY";

/// The document as python-docx reads it (see `docx_dump_script`); throws when a check or the read fails.
inline json docx_dump(const std::filesystem::path& path) {
    // With `-c`, python puts the path in `sys.argv[1]`. The script makes its package checks before
    // it prints, so a failing one leaves through `SystemExit` with a message and no JSON. A
    // relationship target is resolved against the folder above `_rels`: `styles.xml` named in
    // `word/_rels/document.xml.rels` must exist as `word/styles.xml`. Indents, spacing and page
    // measures come back in twips (one inch is 1440) and a run's `size` in half-points, so 12 pt
    // reads as 24. A property the document leaves unset arrives as null, not zero, which keeps
    // "inherited" apart from an explicit 0.
    return json::parse(run_tool({"/usr/bin/python3", "-c", docx_dump_script, path.string()}));
}

} // namespace vorlith::testing
