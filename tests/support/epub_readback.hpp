// SPDX-License-Identifier: MIT
#pragma once

// EPUB books read back by outside readers: python's zipfile and XML parser (the container and the package
// files) and epubcheck (the whole book against the EPUB 2 rules).

#include "core/json.hpp"
#include "support/process.hpp"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace vorlith::testing {

/// Dumps an EPUB after parsing every XML entry: the entries (name, compression, date), the package's
/// metadata, manifest, spine and guide, the navigation points, the table of contents and each chapter
/// document's title.
inline constexpr const char* epub_dump_script = R"PY(
import json, sys, zipfile
import xml.etree.ElementTree as ET

OPF = '{http://www.idpf.org/2007/opf}'
DC = '{http://purl.org/dc/elements/1.1/}'
NCX = '{http://www.daisy.org/z3986/2005/ncx/}'
XHTML = '{http://www.w3.org/1999/xhtml}'

def local(tag):
    return tag.split('}')[-1]

with zipfile.ZipFile(sys.argv[1]) as archive:
    infos = archive.infolist()
    xml = {i.filename: ET.fromstring(archive.read(i.filename)) for i in infos
           if i.filename.endswith(('.xml', '.opf', '.ncx', '.xhtml'))}
    mimetype = archive.read('mimetype').decode()
    extra = len(infos[0].extra)
opf = xml['OEBPS/content.opf']
ncx = xml['OEBPS/toc.ncx']
nav = xml['OEBPS/nav.xhtml']
print(json.dumps({
    'entries': [[i.filename, i.compress_type, list(i.date_time)] for i in infos],
    'mimetype': mimetype,
    'mimetype_extra': extra,
    'rootfile': xml['META-INF/container.xml'].find('.//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile').attrib,
    'package': opf.attrib,
    'metadata': [[local(e.tag), e.text or '', {local(k): v for k, v in e.attrib.items()}]
                 for e in opf.find(OPF + 'metadata')],
    'manifest': [[e.get('id'), e.get('href'), e.get('media-type')] for e in opf.find(OPF + 'manifest')],
    'spine': [opf.find(OPF + 'spine').get('toc')] + [e.get('idref') for e in opf.find(OPF + 'spine')],
    'guide': [e.attrib for e in opf.find(OPF + 'guide')],
    'nav_points': [[p.get('id'), p.get('playOrder'), p.find(NCX + 'navLabel/' + NCX + 'text').text,
                    p.find(NCX + 'content').get('src')] for p in ncx.iter(NCX + 'navPoint')],
    'toc': [[a.get('href'), a.text or ''] for a in nav.iter(XHTML + 'a')],
    'titles': {name[len('OEBPS/'):]: root.find(XHTML + 'head/' + XHTML + 'title').text or ''
               for name, root in xml.items() if name.startswith('OEBPS/chapter_')},
}))
)PY";

/// The book as python reads it (see `epub_dump_script`); throws when an entry is no well-formed XML.
inline json epub_dump(const std::filesystem::path& path) {
    return json::parse(run_tool({"/usr/bin/python3", "-c", epub_dump_script, path.string()}));
}

/// epubcheck's findings on `path`, one code each such as "WARNING(OPF-055)"; empty for a clean book, the
/// whole output when epubcheck reported no summary.
inline std::vector<std::string> epubcheck_findings(const std::filesystem::path& path) {
    // The JIT's first tier alone starts epubcheck in about a third of the time.
    const std::string output = run_tool({"sh", "-c",
                                         "java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -jar "
                                         "/usr/share/java/epubcheck.jar \"$1\" 2>&1 || true",
                                         "sh", path.string()});
    if (output.find("Messages:") == std::string::npos) {
        return {output};
    }
    static const std::regex finding(R"(^(FATAL|ERROR|WARNING|USAGE|INFO)\([A-Z]+-\d+\))",
                                    std::regex::multiline);
    std::vector<std::string> findings;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), finding);
         match != std::sregex_iterator(); ++match) {
        findings.push_back(match->str());
    }
    return findings;
}

} // namespace vorlith::testing
