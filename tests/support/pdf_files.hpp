// SPDX-License-Identifier: MIT
#pragma once

// PDF files made at test time by outside tools: reportlab (Debian's Python) and the qpdf command.

#include "utils/process.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlith::testing {

/// Debian's own Python, which holds reportlab and PIL (another python3 may come first on PATH).
inline constexpr const char* debian_python = "/usr/bin/python3";

/// Runs a reportlab script that writes a PDF to sys.argv[1], with `arguments` after it; the PDF's path.
/// Throws when none was written.
inline std::filesystem::path write_reportlab_pdf(const std::filesystem::path& folder, const std::string& name,
                                                 const std::string& script,
                                                 const std::vector<std::string>& arguments = {}) {
    const std::filesystem::path script_path = folder / (name + ".py");
    const std::filesystem::path pdf = folder / (name + ".pdf");
    std::ofstream(script_path, std::ios::binary) << script;
    std::vector<std::string> argv = {debian_python, script_path.string(), pdf.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    run_capturing_output(argv);
    if (!std::filesystem::exists(pdf)) {
        throw std::runtime_error("reportlab wrote no " + pdf.string());
    }
    return pdf;
}

/// Runs the qpdf command with `arguments`, the last being the file it writes; that file's path. Throws
/// when it was not written.
inline std::filesystem::path run_qpdf(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"qpdf"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    run_capturing_output(argv);
    if (!std::filesystem::exists(arguments.back())) {
        throw std::runtime_error("qpdf wrote no " + arguments.back());
    }
    return arguments.back();
}

/// A reportlab script for a book of `paragraphs` prose paragraphs (no running heads, no hyphenation)
/// set by reportlab's own layout.
inline std::string reportlab_book_script(int paragraphs) {
    return "import sys, random\n"
           "from reportlab.lib.styles import getSampleStyleSheet\n"
           "from reportlab.platypus import SimpleDocTemplate, Paragraph\n"
           "random.seed(7)\n"
           "words = ('the winter river froze and nobody came to ferry she said light over water morning '\n"
           "         'quiet house stood on hill where wind never rested ice old lamp oil bread').split()\n"
           "style = getSampleStyleSheet()['BodyText']\n"
           "story = [Paragraph(' '.join(random.choice(words) for _ in range(random.randint(40, 120))) + "
           "'.',\n"
           "                   style) for _ in range(" +
           std::to_string(paragraphs) +
           ")]\n"
           "SimpleDocTemplate(sys.argv[1]).build(story)\n";
}

} // namespace vorlith::testing
