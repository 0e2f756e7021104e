// SPDX-License-Identifier: MIT
// Build step: turns Debian's English word lists into the offline checker's lexicon table.
//
//   gen_lexicon SCOWL_DIR HUNSPELL_DIR WORDNET_DIR DATA_DIR OUTPUT_DIR
//
// SCOWL (package scowl) gives the words and their dialect lists, the American Hunspell list (package
// hunspell-en-us) the affix flags read as class and inflection hints, WordNet (package wordnet-base) the
// lemmas by class and the irregular forms; DATA_DIR holds the checker's hand-written TSV tables. Writes
// OUTPUT_DIR/lexicon.{bin,cpp} and a depfile lexicon.d naming every input. The same inputs always give the
// same bytes.
#include "grammar/lexicon_format.hpp"
#include "grammar/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace format = vorlith::grammar::lexicon_format;

constexpr std::array<int, 8> scowl_sizes = {10, 20, 35, 40, 50, 55, 60, 70};

/// A SCOWL spelling category and the membership bit its words get.
struct Category {
    const char* name;
    std::uint32_t bit;
};

constexpr std::array<Category, 10> categories = {{
    {"english", format::common},
    {"american", format::american},
    {"british", format::british},
    {"british_z", format::british_z},
    {"canadian", format::canadian},
    {"australian", format::australian},
    {"variant_1", format::american_variant},
    {"british_variant_1", format::british_variant},
    {"canadian_variant_1", format::canadian_variant},
    {"australian_variant_1", format::australian_variant},
}};

/// The affix flags read as hints, with their bits.
constexpr std::array<std::pair<char, std::uint32_t>, 7> hint_flags = {{
    {'D', format::hint_d},
    {'G', format::hint_g},
    {'S', format::hint_s},
    {'M', format::hint_m},
    {'R', format::hint_r},
    {'T', format::hint_t},
    {'Y', format::hint_y},
}};

/// A required input that is missing: the message names the Debian package that provides it.
class MissingInput : public std::runtime_error {
public:
    MissingInput(const fs::path& path, std::string_view package)
        : std::runtime_error(
              fmt::format("cannot read \"{}\": install the Debian package {}", path.string(), package)) {}
};

/// Reads the inputs and remembers each one for the depfile.
class InputReader {
public:
    std::vector<std::string> lines(const fs::path& path, std::string_view package) {
        std::ifstream stream(path);
        if (!stream) {
            throw MissingInput(path, package);
        }
        m_read.push_back(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(stream, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }

    const std::vector<fs::path>& read() const { return m_read; }

private:
    std::vector<fs::path> m_read;
};

struct Entry {
    std::uint32_t flags = 0;
    std::uint32_t level = static_cast<std::uint32_t>(scowl_sizes.size() - 1);
    /// A noun or verb lemma of WordNet: never taken for an -er or -est form ("number", "earnest").
    bool noun_or_verb_lemma = false;
};

using Words = std::map<std::string, Entry>;

std::string fold(std::string_view word) {
    return vorlith::grammar::fold_word(vorlith::grammar::decode_utf8(word));
}

std::vector<std::string> split(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.emplace_back(
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

/// Words of every SCOWL list; possessives ("cat's") are left out, the reader accepts them from the stem.
void read_scowl(InputReader& reader, const fs::path& dir, Words& words) {
    for (std::uint32_t level = 0; level < scowl_sizes.size(); ++level) {
        for (const Category& category : categories) {
            for (const char* sub : {"words", "contractions"}) {
                const fs::path path = dir / fmt::format("{}-{}.{}", category.name, sub, scowl_sizes[level]);
                const bool contractions = std::string_view(sub) == "contractions";
                if (contractions && !fs::exists(path)) {
                    continue;
                }
                for (const std::string& line : reader.lines(path, "scowl")) {
                    const std::string word = fold(line);
                    if (word.empty() || word.size() > format::max_word_length ||
                        (!contractions && word.size() > 2 && word.ends_with("'s"))) {
                        continue;
                    }
                    Entry& entry = words[word];
                    entry.flags |= category.bit | (contractions ? format::contraction : 0);
                    entry.level = std::min(entry.level, level);
                }
            }
        }
    }
}

/// One suffix rule of the affix file: strip, add, and the condition on the word's end.
struct SuffixRule {
    std::string strip;
    std::string add;
    std::vector<std::string> condition;
};

/// The condition's atoms, each a set of bytes ("." any, "[abc]", "[^abc]" as "^abc", else one byte).
std::vector<std::string> condition_atoms(std::string_view condition) {
    std::vector<std::string> atoms;
    for (std::size_t at = 0; at < condition.size(); ++at) {
        if (condition[at] == '[') {
            const std::size_t close = condition.find(']', at);
            atoms.emplace_back(condition.substr(at + 1, close - at - 1));
            at = close;
        } else {
            atoms.emplace_back(condition[at] == '.' ? std::string("^") : std::string(1, condition[at]));
        }
    }
    return atoms;
}

bool matches_condition(std::string_view word, const std::vector<std::string>& atoms) {
    if (word.size() < atoms.size()) {
        return false;
    }
    const std::string_view tail = word.substr(word.size() - atoms.size());
    for (std::size_t index = 0; index < atoms.size(); ++index) {
        const std::string& atom = atoms[index];
        const bool negated = !atom.empty() && atom.front() == '^';
        const bool listed = atom.find(tail[index], negated ? 1 : 0) != std::string::npos;
        if (listed == negated) {
            return false;
        }
    }
    return true;
}

std::map<char, std::vector<SuffixRule>> read_suffix_rules(InputReader& reader, const fs::path& aff) {
    std::map<char, std::vector<SuffixRule>> rules;
    for (const std::string& line : reader.lines(aff, "hunspell-en-us")) {
        std::istringstream fields(line);
        std::string kind;
        std::string flag;
        std::string strip;
        std::string add;
        std::string condition;
        if (!(fields >> kind >> flag >> strip >> add >> condition) || kind != "SFX" || flag.size() != 1) {
            continue;
        }
        add = add.substr(0, add.find('/'));
        rules[flag[0]].push_back(
            SuffixRule{strip == "0" ? "" : strip, add == "0" ? "" : add, condition_atoms(condition)});
    }
    return rules;
}

/// The forms one suffix flag makes of a word.
std::vector<std::string> forms_of(const std::string& word, const std::vector<SuffixRule>& rules) {
    std::vector<std::string> forms;
    for (const SuffixRule& rule : rules) {
        if (matches_condition(word, rule.condition) && word.ends_with(rule.strip)) {
            forms.push_back(word.substr(0, word.size() - rule.strip.size()) + rule.add);
        }
    }
    return forms;
}

/// Marks the forms the flag makes of `base` that are words of the table; comparative and superlative forms
/// only when they are no noun or verb of their own.
void mark_forms(Words& words, const std::string& base, const std::vector<SuffixRule>& rules,
                std::uint32_t form_flags) {
    const bool degree = (form_flags & (format::comparative | format::superlative)) != 0;
    for (const std::string& form : forms_of(base, rules)) {
        const auto found = words.find(form);
        if (found != words.end() && form != base && !(degree && found->second.noun_or_verb_lemma)) {
            found->second.flags |= form_flags;
        }
    }
}

/// Hints from the American Hunspell list: the flags on each lower-case word of the table, the classes
/// they imply, and the inflected forms they make.
void read_hunspell(InputReader& reader, const fs::path& dir, Words& words) {
    const auto rules = read_suffix_rules(reader, dir / "en_US.aff");
    const std::vector<std::string> lines = reader.lines(dir / "en_US.dic", "hunspell-en-us");
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::size_t slash = lines[index].find('/');
        const std::string word = lines[index].substr(0, slash);
        const auto found = words.find(word);
        if (slash == std::string::npos || found == words.end()) {
            continue;
        }
        const std::string flags = lines[index].substr(slash + 1);
        const auto has = [&flags](char flag) {
            return flags.find(flag) != std::string::npos;
        };
        std::uint32_t& bits = found->second.flags;
        for (const auto& [flag, bit] : hint_flags) {
            bits |= has(flag) ? bit : 0;
        }
        const bool gradable = has('R') && has('T');
        bits |= (has('D') || has('G')) ? format::verb : 0;
        bits |= has('M') ? format::noun : 0;
        bits |= gradable || has('Y') ? format::adjective : 0;
        const auto apply = [&](char flag, std::uint32_t form_flags) {
            const auto rule = rules.find(flag);
            if (has(flag) && rule != rules.end()) {
                mark_forms(words, word, rule->second, form_flags);
            }
        };
        apply('D', format::verb | format::verb_past | format::verb_participle);
        apply('G', format::verb | format::verb_ing);
        apply('S', format::plural | (bits & (format::noun | format::verb)));
        apply('Y', format::adverb);
        if (gradable) {
            apply('R', format::adjective | format::comparative);
            apply('T', format::adjective | format::superlative);
        }
    }
}

/// What an irregular form of WordNet's exception list of `list` ("noun", "verb", "adj", "adv") is.
std::uint32_t exception_form_flags(std::string_view list, const std::string& form, const std::string& lemma) {
    if (list == "noun") {
        return format::plural;
    }
    if (list != "verb") {
        return form.ends_with("st") ? format::superlative : format::comparative;
    }
    if (form.ends_with("ing")) {
        return format::verb_ing;
    }
    const bool third_person = form == lemma + "s" || form == lemma + "es" || form == "has" || form == "is" ||
                              (lemma.ends_with('y') && form == lemma.substr(0, lemma.size() - 1) + "ies");
    return third_person ? format::plural : format::verb_past | format::verb_participle;
}

/// A form and its lemma, from WordNet's exception lists.
using Link = std::pair<std::string, std::string>;

/// WordNet's lemmas by class, and its irregular forms linked to their lemmas; `verb_forms` gets the verb
/// list's pairs as they stand.
std::vector<Link> read_wordnet(InputReader& reader, const fs::path& dir, Words& words,
                               std::vector<Link>& verb_forms) {
    const std::pair<const char*, std::uint32_t> classes[] = {
        {"noun", format::noun}, {"verb", format::verb}, {"adj", format::adjective}, {"adv", format::adverb}};
    std::vector<Link> links;
    for (const auto& [name, bit] : classes) {
        for (const std::string& line : reader.lines(dir / fmt::format("index.{}", name), "wordnet-base")) {
            const auto found =
                line.empty() || line[0] == ' ' ? words.end() : words.find(line.substr(0, line.find(' ')));
            if (found != words.end()) {
                found->second.flags |= bit;
                found->second.noun_or_verb_lemma |= bit == format::noun || bit == format::verb;
            }
        }
        for (const std::string& line : reader.lines(dir / fmt::format("{}.exc", name), "wordnet-base")) {
            const std::vector<std::string> fields = split(line, ' ');
            for (std::size_t lemma = 1; std::string_view(name) == "verb" && lemma < fields.size(); ++lemma) {
                verb_forms.emplace_back(fields[0], fields[lemma]);
            }
            const auto form = words.find(fields[0]);
            if (fields.size() < 2 || form == words.end()) {
                continue;
            }
            for (std::size_t lemma = 1; lemma < fields.size(); ++lemma) {
                if (words.contains(fields[lemma]) && fields[lemma] != fields[0]) {
                    links.emplace_back(fields[0], fields[lemma]);
                    form->second.flags |=
                        bit | format::irregular | exception_form_flags(name, fields[0], fields[lemma]);
                }
            }
        }
    }
    return links;
}

/// One hand-written table: its name, its file and its lines (comments and empty lines dropped, with
/// their line numbers).
struct Table {
    std::string name;
    fs::path path;
    std::vector<std::pair<std::size_t, std::string>> lines;
};

std::vector<Table> read_tables(InputReader& reader, const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".tsv") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Table> tables;
    for (const fs::path& file : files) {
        Table table{file.stem().string(), file, {}};
        std::size_t number = 0;
        for (const std::string& line : reader.lines(file, "the source tree's data/grammar")) {
            ++number;
            if (!line.empty() && line[0] != '#') {
                table.lines.emplace_back(number, line);
            }
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

/// The regular past forms of a verb: -ed, -d, -ied and a doubled last letter.
bool is_regular_past(const std::string& base, const std::string& form) {
    return form == base + "ed" || form == base + "d" || form == base + base.back() + "ed" ||
           (base.ends_with('y') && form == base.substr(0, base.size() - 1) + "ied");
}

/// The words of a pattern's literals, brackets and context marks stripped; classes left out.
std::vector<std::string> pattern_words(std::string_view pattern) {
    std::vector<std::string> words;
    for (std::string item : split(pattern, ' ')) {
        std::erase_if(item, [](char c) { return c == '[' || c == ']' || c == '!' || c == '?'; });
        for (const std::string& alternative : split(item, '|')) {
            if (!alternative.empty() && alternative.front() != '<') {
                words.push_back(fold(alternative));
            }
        }
    }
    return words;
}

/// Checks the tables against the lexicon: every irregular form is a word and, unless regular, one of
/// WordNet's forms of its verb; typos, misspellings and joined words are no word of the lexicon; their
/// replacements and the joined forms of split words are. Throws naming the file and line.
void check_tables(const std::vector<Table>& tables, const Words& words, const std::vector<Link>& verb_forms) {
    const auto listed = [&words](const std::string& word) {
        return words.contains(word) ||
               (word.ends_with("'s") && words.contains(word.substr(0, word.size() - 2)));
    };
    const auto fault = [](const Table& table, std::size_t line, const std::string& what) {
        return std::runtime_error(fmt::format("{}:{}: {}", table.path.string(), line, what));
    };
    for (const Table& table : tables) {
        for (const auto& [number, line] : table.lines) {
            const std::vector<std::string> columns = split(line, '\t');
            if (table.name == "irregular_verbs" && columns.size() == 3) {
                for (const std::string& form : split(columns[1] + "|" + columns[2], '|')) {
                    const bool known = form == columns[0] || is_regular_past(columns[0], form) ||
                                       std::find(verb_forms.begin(), verb_forms.end(),
                                                 Link{form, columns[0]}) != verb_forms.end();
                    if (!listed(form)) {
                        throw fault(table, number, fmt::format("`{}` is no word of the lexicon", form));
                    }
                    if (!known) {
                        throw fault(table, number,
                                    fmt::format("`{}` is not a form of `{}` in WordNet", form, columns[0]));
                    }
                }
            }
            if (columns.size() != 4) {
                continue;
            }
            const std::string& rule = columns[0];
            const bool not_words =
                rule == "CommonTypos" || rule == "CommonMisspellings" || rule == "JoinedWords";
            for (const std::string& word :
                 not_words ? pattern_words(columns[1]) : std::vector<std::string>{}) {
                if (listed(word)) {
                    throw fault(table, number, fmt::format("`{}` is a word of the lexicon", word));
                }
            }
            const bool checked_replacements = not_words || rule == "SplitWords";
            for (const std::string& replacement :
                 checked_replacements ? split(columns[2], '|') : std::vector<std::string>{}) {
                for (const std::string& word : split(replacement, ' ')) {
                    if (!listed(fold(word))) {
                        throw fault(table, number,
                                    fmt::format("the replacement `{}` is no word of the lexicon", word));
                    }
                }
            }
        }
    }
}

/// The tables as the lexicon's data: each as "#table {name}" then its lines.
std::string table_data(const std::vector<Table>& tables) {
    std::string data;
    for (const Table& table : tables) {
        data += fmt::format("#table {}\n", table.name);
        for (const auto& [number, line] : table.lines) {
            data += line + "\n";
        }
    }
    return data;
}

void put_word(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

/// The table's bytes: header, slots, links, pool, data.
std::string build_table(const Words& words, const std::vector<Link>& links, const std::string& data) {
    std::uint32_t slot_count = 1;
    while (slot_count < words.size() * 2) {
        slot_count <<= 1;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> slots(slot_count, {0, 0});
    std::map<std::string, std::uint32_t> slot_of;
    std::string pool;
    for (const auto& [word, entry] : words) {
        std::uint32_t slot = format::hash(word) & (slot_count - 1);
        while (slots[slot].first != 0) {
            slot = (slot + 1) & (slot_count - 1);
        }
        slots[slot] = {static_cast<std::uint32_t>(pool.size()) << 8 | static_cast<std::uint32_t>(word.size()),
                       entry.flags | entry.level << format::level_shift};
        slot_of[word] = slot;
        pool += word;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> link_slots;
    for (const auto& [form, lemma] : links) {
        link_slots.emplace_back(slot_of.at(form), slot_of.at(lemma));
    }
    std::sort(link_slots.begin(), link_slots.end());
    link_slots.erase(std::unique(link_slots.begin(), link_slots.end()), link_slots.end());
    std::string out;
    for (const std::uint32_t value :
         {format::magic, format::version, slot_count, static_cast<std::uint32_t>(link_slots.size()),
          static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(data.size())}) {
        put_word(out, value);
    }
    for (const auto& [word, flags] : slots) {
        put_word(out, word);
        put_word(out, flags);
    }
    for (const auto& [form, lemma] : link_slots) {
        put_word(out, form);
        put_word(out, lemma);
    }
    return out + pool + data;
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error(fmt::format("cannot write \"{}\"", path.string()));
    }
}

std::string table_source(const fs::path& blob) {
    return fmt::format(R"(// Generated by gen_lexicon from Debian's English word lists. Do not edit.
#include "grammar/lexicon.hpp"

#include <cstdint>

__asm__(".pushsection .rodata\n"
        ".balign 16\n"
        ".global vorlith_lexicon_table\n"
        ".hidden vorlith_lexicon_table\n"
        "vorlith_lexicon_table:\n"
        ".incbin \"{}\"\n"
        ".global vorlith_lexicon_table_end\n"
        ".hidden vorlith_lexicon_table_end\n"
        "vorlith_lexicon_table_end:\n"
        ".popsection\n");

extern "C" const std::uint8_t vorlith_lexicon_table[];
extern "C" const std::uint8_t vorlith_lexicon_table_end[];

namespace vorlith::grammar {{

std::span<const std::uint8_t> builtin_lexicon_table() {{
    return {{vorlith_lexicon_table, vorlith_lexicon_table_end}};
}}

}} // namespace vorlith::grammar
)",
                       blob.string());
}

/// Make-style escaping of a path in a depfile.
std::string depfile_path(const fs::path& path) {
    std::string escaped;
    for (const char c : fs::absolute(path).string()) {
        escaped += c == ' ' || c == '#' || c == '\\' ? std::string{'\\', c} : std::string(1, c);
    }
    return escaped;
}

std::string depfile(const fs::path& out, const fs::path& data_dir, const std::vector<fs::path>& inputs) {
    std::string text = depfile_path(out / "lexicon.cpp") + ": " + depfile_path(data_dir);
    for (const fs::path& input : inputs) {
        text += " " + depfile_path(input);
    }
    return text + "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: gen_lexicon SCOWL_DIR HUNSPELL_DIR WORDNET_DIR DATA_DIR OUTPUT_DIR\n";
        return 2;
    }
    try {
        InputReader reader;
        Words words;
        read_scowl(reader, argv[1], words);
        std::vector<Link> verb_forms;
        const std::vector<Link> links = read_wordnet(reader, argv[3], words, verb_forms);
        read_hunspell(reader, argv[2], words);
        const std::vector<Table> tables = read_tables(reader, argv[4]);
        check_tables(tables, words, verb_forms);
        const std::string data = table_data(tables);
        const fs::path out = argv[5];
        fs::create_directories(out);
        write_file(out / "lexicon.bin", build_table(words, links, data));
        write_file(out / "lexicon.cpp", table_source(fs::absolute(out / "lexicon.bin")));
        write_file(out / "lexicon.d", depfile(out, argv[4], reader.read()));
    } catch (const std::exception& error) {
        std::cerr << "gen_lexicon: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
