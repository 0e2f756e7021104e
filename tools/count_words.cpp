// SPDX-License-Identifier: MIT
// Prints the stored word count of stored texts as JSON, for the interface's cross-check of its live count.
// Each argument is a file; the output is one array with the count of each file.

#include "core/json.hpp"
#include "manuscript_text/manuscript_text.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    vorlith::json counts = vorlith::json::array();
    for (int index = 1; index < argc; ++index) {
        std::ifstream input(argv[index], std::ios::binary);
        if (!input) {
            std::cerr << "cannot read \"" << argv[index] << "\"\n";
            return 1;
        }
        std::ostringstream text;
        text << input.rdbuf();
        counts.push_back(vorlith::count_body_words(text.str()));
    }
    std::cout << counts.dump() << '\n';
    return 0;
}
