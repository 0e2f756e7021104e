// SPDX-License-Identifier: MIT
// Build step: turns the interface's dist folder and the application definition into the embedded-file
// table. Writes a binary blob of Brotli streams and a C++ source that includes it and indexes it.
//
//   vorlith_embed DIST_DIR DEFINITION_JSON OUTPUT_DIR
//
// Outputs OUTPUT_DIR/embedded_table.{cpp,bin} and a depfile embedded_table.d naming every input.
#include "platform/crypto.hpp"
#include "platform/definition.hpp"
#include "platform/embed/html_scripts.hpp"

#include <brotli/encode.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vorlith::platform;
using vorlith::json;

constexpr int brotli_quality = 9;
constexpr int brotli_window_bits = 22;

struct InputFile {
    fs::path source;
    std::string url_path;
    std::string content_type;
    std::string bytes;
    std::string compressed;
    std::vector<std::string> inline_digests;
};

std::string read_bytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error(fmt::format("cannot read \"{}\"", path.string()));
    }
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    return std::move(buffer).str();
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error(fmt::format("cannot write \"{}\"", path.string()));
    }
}

std::string brotli(std::string_view bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    const bool ok = BrotliEncoderCompress(brotli_quality, brotli_window_bits, BROTLI_MODE_GENERIC,
                                          bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          &size, reinterpret_cast<std::uint8_t*>(out.data()));
    if (!ok) {
        throw std::runtime_error("Brotli compression failed");
    }
    out.resize(size);
    return out;
}

/// A C++ string literal of `text`: octal escapes for anything but plain printable ASCII.
std::string cpp_literal(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            literal += fmt::format("\\{:03o}", byte);
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

/// Make-style escaping of a path in a depfile.
std::string depfile_path(const fs::path& path) {
    std::string escaped;
    for (const char c : path.string()) {
        if (c == ' ' || c == '#' || c == '\\') {
            escaped += '\\';
        }
        escaped += c == '$' ? std::string("$$") : std::string(1, c);
    }
    return escaped;
}

std::vector<InputFile> collect(const fs::path& dist, std::vector<fs::path>& folders) {
    std::vector<InputFile> files;
    folders.push_back(dist);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dist)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
            continue;
        }
        if (!entry.is_regular_file()) {
            continue;
        }
        InputFile file;
        file.source = entry.path();
        // Appended rather than `"/" + path`: GCC 12 at -O3 sees a false overlap (-Wrestrict) in that form.
        file.url_path = "/";
        file.url_path += entry.path().lexically_relative(dist).generic_string();
        file.content_type = std::string(content_type_for(file.url_path));
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(),
              [](const InputFile& a, const InputFile& b) { return a.url_path < b.url_path; });
    return files;
}

void load_and_compress(std::vector<InputFile>& files) {
    std::vector<std::future<void>> jobs;
    for (InputFile& file : files) {
        jobs.push_back(std::async(std::launch::async, [&file] {
            file.bytes = read_bytes(file.source);
            file.compressed = brotli(file.bytes);
            if (file.content_type == "text/html") {
                for (const std::string& script : inline_scripts(file.bytes)) {
                    file.inline_digests.push_back(sha256_source(script));
                }
            }
        }));
    }
    for (std::future<void>& job : jobs) {
        job.get();
    }
}

void write_source(const fs::path& out, const std::vector<InputFile>& files, std::size_t definition_size,
                  std::size_t icon_size) {
    const fs::path blob = fs::absolute(out / "embedded_table.bin");
    std::string source = "// Generated by vorlith_embed from the interface's dist folder. Do not edit.\n"
                         "#include \"platform/embedded_files.hpp\"\n\n"
                         "#include <array>\n"
                         "#include <cstdint>\n\n";
    source += fmt::format("__asm__(\".pushsection .rodata\\n\"\n"
                          "        \".balign 16\\n\"\n"
                          "        \".global vorlith_embedded_blob\\n\"\n"
                          "        \".hidden vorlith_embedded_blob\\n\"\n"
                          "        \"vorlith_embedded_blob:\\n\"\n"
                          "        \".incbin \\\"{}\\\"\\n\"\n"
                          "        \".popsection\\n\");\n\n",
                          blob.string());
    source += "extern \"C\" const std::uint8_t vorlith_embedded_blob[];\n\n"
              "namespace vorlith::platform {\n\nnamespace {\n\n"
              "const std::uint8_t* const blob = vorlith_embedded_blob;\n\n";
    std::vector<std::string> script_digests;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const InputFile& file = files[index];
        if (file.content_type == "text/javascript") {
            script_digests.push_back(sha256_source(file.bytes));
        }
        if (!file.inline_digests.empty()) {
            source += fmt::format("constexpr std::string_view inline_digests_{}[] = {{\n", index);
            for (const std::string& digest : file.inline_digests) {
                source += fmt::format("    {},\n", cpp_literal(digest));
            }
            source += "};\n";
        }
    }
    source += fmt::format("\nconstexpr std::array<std::string_view, {}> script_digests = {{{{\n",
                          script_digests.size());
    for (const std::string& digest : script_digests) {
        source += fmt::format("    {},\n", cpp_literal(digest));
    }
    source += "}};\n\n";
    std::size_t offset = definition_size + icon_size;
    source += fmt::format("const std::array<EmbeddedFile, {}> files = {{{{\n", files.size());
    for (std::size_t index = 0; index < files.size(); ++index) {
        const InputFile& file = files[index];
        const std::string inline_digests =
            file.inline_digests.empty() ? "{}" : fmt::format("inline_digests_{}", index);
        source += fmt::format("    {{{}, {}, {{blob + {}, {}}}, {}, {}}},\n", cpp_literal(file.url_path),
                              cpp_literal(file.content_type), offset, file.compressed.size(),
                              file.bytes.size(), inline_digests);
        offset += file.compressed.size();
    }
    source += "}};\n\n} // namespace\n\n";
    source += fmt::format("const EmbeddedTable& embedded_table() {{\n"
                          "    static const EmbeddedTable table{{\n"
                          "        files,\n"
                          "        script_digests,\n"
                          "        std::string_view(reinterpret_cast<const char*>(blob), {}),\n"
                          "        std::span<const std::uint8_t>(blob + {}, {}),\n"
                          "    }};\n"
                          "    return table;\n"
                          "}}\n\n}} // namespace vorlith::platform\n",
                          definition_size, definition_size, icon_size);
    write_bytes(out / "embedded_table.cpp", source);
}

int embed(const fs::path& dist, const fs::path& definition_path, const fs::path& out) {
    if (!fs::is_directory(dist)) {
        throw std::runtime_error(
            fmt::format("the interface's dist folder \"{}\" does not exist", dist.string()));
    }
    const std::string definition = read_bytes(definition_path);
    const json parsed = json::parse(definition, nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("icon") || !parsed["icon"].contains("file")) {
        throw std::runtime_error("the application definition names no window icon file");
    }
    const fs::path icon_path = definition_path.parent_path() / parsed["icon"]["file"].get<std::string>();
    const std::string icon = read_bytes(icon_path);
    const auto* icon_bytes = reinterpret_cast<const std::uint8_t*>(icon.data());
    // The same parser runs at start-up: a definition that would fail there fails the build here.
    vorlith::Result<AppDefinition> checked = parse_definition(definition, {icon_bytes, icon.size()});
    if (!checked) {
        throw std::runtime_error(checked.error().message);
    }

    std::vector<fs::path> folders;
    std::vector<InputFile> files = collect(dist, folders);
    load_and_compress(files);

    fs::create_directories(out);
    std::string blob = definition + icon;
    for (const InputFile& file : files) {
        blob += file.compressed;
    }
    write_bytes(out / "embedded_table.bin", blob);
    write_source(out, files, definition.size(), icon.size());

    std::string depfile = depfile_path(fs::absolute(out / "embedded_table.cpp")) + ":";
    for (const fs::path& input : {definition_path, icon_path}) {
        depfile += " " + depfile_path(fs::absolute(input));
    }
    for (const fs::path& folder : folders) {
        depfile += " " + depfile_path(fs::absolute(folder));
    }
    for (const InputFile& file : files) {
        depfile += " " + depfile_path(fs::absolute(file.source));
    }
    write_bytes(out / "embedded_table.d", depfile + "\n");
    fmt::print("vorlith_embed: {} files from {}\n", files.size(), dist.string());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: vorlith_embed DIST_DIR DEFINITION_JSON OUTPUT_DIR\n";
        return 2;
    }
    try {
        return embed(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "vorlith_embed: " << error.what() << "\n";
        return 1;
    }
}
