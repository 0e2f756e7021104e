// SPDX-License-Identifier: MIT
#include "utils/key_value_store.hpp"

#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace {

// Serves lookups and edits from a map of parsed JSON objects, one per store name. Lookups, edits
// and listings go through with_entries, which locks the mutex, has entries_of find the store or
// read its file, and runs a lambda on the entries. Edits stay in memory until save. save and
// reload lock the mutex themselves, so they must not call with_entries: the mutex is not
// recursive.
constexpr int store_indent = 2;

} // namespace

Result<json> read_store_file(const std::filesystem::path& file) {
    Result<std::optional<std::string>> text = read_text_file_if_present(file);
    if (!text) {
        return text.error();
    }
    // An unreadable file has already returned its error above, so it is not mistaken for an empty
    // store here.
    if (!text->has_value()) {
        return json::object();
    }
    // With exceptions switched off, malformed text comes back as a discarded value.
    json entries = json::parse(**text, nullptr, false);
    if (entries.is_discarded()) {
        return fail(fmt::format("cannot load the store \"{}\": it is not valid JSON", file.string()));
    }
    // Text such as [1, 2] parses too, but indexing an array by a string key would throw later.
    if (!entries.is_object()) {
        return fail(
            fmt::format("cannot load the store \"{}\": it does not hold a JSON object", file.string()));
    }
    return entries;
}

KeyValueStores::KeyValueStores(std::filesystem::path folder) : m_folder(std::move(folder)) {}

Result<std::filesystem::path> KeyValueStores::file_of(std::string_view name) const {
    // Checked before the join, because operator/ drops the folder when the name is an absolute
    // path.
    Result<void> plain = check_file_name_component(name);
    if (!plain) {
        return fail(fmt::format("invalid store name: {}", plain.error().message));
    }
    return m_folder / name;
}

// The pointer leads into a map node, which later insertions do not move, but it may be used only
// under the lock, as a reload assigns over the same value. A failed read inserts nothing, so the
// next call tries the file again.
Result<json*> KeyValueStores::entries_of(std::string_view name) {
    if (const auto found = m_stores.find(name); found != m_stores.end()) {
        return &found->second;
    }
    Result<std::filesystem::path> file = file_of(name);
    if (!file) {
        return file.error();
    }
    Result<json> entries = read_store_file(*file);
    if (!entries) {
        return entries.error();
    }
    return &m_stores.emplace(std::string(name), std::move(entries).value()).first->second;
}

Result<void> KeyValueStores::load(std::string_view name) {
    return with_entries<void>(name, [](json&) {});
}

Result<void> KeyValueStores::reload(std::string_view name) {
    std::lock_guard lock(m_mutex);
    Result<std::filesystem::path> file = file_of(name);
    if (!file) {
        return file.error();
    }
    // Parsed before the map is touched, so a failed read keeps the loaded entries and their
    // unsaved changes.
    Result<json> entries = read_store_file(*file);
    if (!entries) {
        return entries.error();
    }
    m_stores.insert_or_assign(std::string(name), std::move(entries).value());
    return {};
}

bool KeyValueStores::is_loaded(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    return m_stores.find(name) != m_stores.end();
}

// A stored null and a missing key look alike here; `has` tells them apart.
Result<json> KeyValueStores::get(std::string_view name, std::string_view key) {
    return with_entries<json>(name, [key](const json& entries) {
        const auto found = entries.find(key);
        return found == entries.end() ? json(nullptr) : *found;
    });
}

Result<bool> KeyValueStores::has(std::string_view name, std::string_view key) {
    return with_entries<bool>(name, [key](const json& entries) { return entries.contains(key); });
}

Result<void> KeyValueStores::set(std::string_view name, std::string_view key, json value) {
    return with_entries<void>(name,
                              [key, &value](json& entries) { entries[std::string(key)] = std::move(value); });
}

Result<bool> KeyValueStores::remove(std::string_view name, std::string_view key) {
    return with_entries<bool>(name, [key](json& entries) { return entries.erase(std::string(key)) > 0; });
}

Result<void> KeyValueStores::clear(std::string_view name) {
    return with_entries<void>(name, [](json& entries) { entries = json::object(); });
}

Result<std::vector<std::string>> KeyValueStores::keys(std::string_view name) {
    return with_entries<std::vector<std::string>>(name, [](const json& entries) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : entries.items()) {
            keys.push_back(key);
        }
        return keys;
    });
}

Result<json> KeyValueStores::values(std::string_view name) {
    return with_entries<json>(name, [](const json& entries) {
        json values = json::array();
        for (const auto& [key, value] : entries.items()) {
            values.push_back(value);
        }
        return values;
    });
}

Result<json> KeyValueStores::entries(std::string_view name) {
    return with_entries<json>(name, [](const json& entries) {
        json pairs = json::array();
        for (const auto& [key, value] : entries.items()) {
            // A store {"a": 1, "b": 2} becomes [["a", 1], ["b", 2]].
            pairs.push_back(json::array({key, value}));
        }
        return pairs;
    });
}

Result<std::size_t> KeyValueStores::length(std::string_view name) {
    return with_entries<std::size_t>(name, [](const json& entries) { return entries.size(); });
}

Result<void> KeyValueStores::save(std::string_view name) {
    // Written under the lock, so that saves reach the file in the order they were asked for.
    std::lock_guard lock(m_mutex);
    // Returns before the write when the store cannot be loaded, which leaves an unreadable file as
    // it is. Success also means the name passed file_of, so the plain join below needs no second
    // check.
    Result<json*> entries = entries_of(name);
    if (!entries) {
        return entries.error();
    }
    // Invalid UTF-8 in a string is written as U+FFFD; the default handler would throw.
    return atomic_write(m_folder / name,
                        (*entries)->dump(store_indent, ' ', false, json::error_handler_t::replace));
}

} // namespace vorlith
