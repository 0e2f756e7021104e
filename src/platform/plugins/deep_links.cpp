// SPDX-License-Identifier: MIT
#include "platform/plugins/deep_links.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace vorlith::platform {

namespace {

// Picks deep links out of the program's arguments and writes the desktop entry that makes the
// program their handler. The arguments are read from the process's own command line and can then
// be filtered by scheme. The entry is composed as text from a name, an executable path and a list
// of schemes; storing it is left to the caller.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

/// One Exec argument: double-quoted, with the characters the quoting rule reserves escaped, then the
/// string escapes of the entry file and "%" doubled.
std::string exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    // The second pass must follow the first, because the backslashes added for quoting need
    // escaping too: "$" becomes "\$" and then "\\$", and a backslash in the path ends up as four.
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '%') {
            escaped += "%%";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::vector<std::string> process_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Each argument ends in a null byte, and an empty argument stays in the list as an empty
    // string. Text without a final null byte still counts as an argument.
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        arguments.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // An unreadable file gives no text, hence no program name to drop.
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    return arguments;
}

std::vector<std::string> deep_links_in(std::span<const std::string> arguments,
                                       std::span<const std::string> schemes) {
    std::vector<std::string> links;
    for (const std::string& argument : arguments) {
        const std::size_t colon = argument.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // The scheme is whatever precedes the first colon; no "//" is required after it.
        const std::string_view scheme(argument.data(), colon);
        if (std::any_of(schemes.begin(), schemes.end(),
                        [scheme](const std::string& known) { return equal_ignoring_case(known, scheme); })) {
            links.push_back(argument);
        }
    }
    return links;
}

std::string scheme_handler_entry(std::string_view name, const std::filesystem::path& executable,
                                 std::span<const std::string> schemes) {
    const std::string path = executable.string();
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and passing
    // for control characters.
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return {};
    }
    std::string types;
    for (const std::string& scheme : schemes) {
        types += fmt::format("x-scheme-handler/{};", scheme);
    }
    // "%u" stays outside the quoted path because field codes must not appear inside a quoted
    // argument.
    return fmt::format("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name={}\n"
                       "Exec={} %u\n"
                       "Terminal=false\n"
                       "NoDisplay=true\n"
                       "MimeType={}\n",
                       name, exec_argument(path), types);
}

} // namespace vorlith::platform
