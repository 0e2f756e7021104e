// SPDX-License-Identifier: MIT
// A stand-in for the page-text helper that speaks its protocol and fails in one way, chosen when it is
// built (VORLITH_PAGE_FAULT): it dies on the second page, hangs there, or reports a fault for every page.
// Every other page's text is "Page {n} text.".

#include "formats/pdf_page_stream.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

enum class Fault { DieOnSecondPage = 1, HangOnSecondPage = 2, EveryPage = 3 };

constexpr Fault fault = static_cast<Fault>(VORLITH_PAGE_FAULT);
constexpr int second_page = 1;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int first = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    for (int index = first; index < count; ++index) {
        if (fault == Fault::EveryPage) {
            vorlith::write_page_record(STDOUT_FILENO, std::nullopt);
            continue;
        }
        if (index == second_page && fault == Fault::DieOnSecondPage) {
            std::abort();
        }
        while (index == second_page && fault == Fault::HangOnSecondPage) {
            ::pause();
        }
        vorlith::write_page_record(STDOUT_FILENO, fmt::format("Page {} text.", index + 1));
    }
    return 0;
}
