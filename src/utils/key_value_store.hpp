// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorlith {

/// The entries of a key-value store file: a JSON object. A missing file is an empty store; a file that is
/// not a JSON object is an error naming the file, and the file is left as it is.
Result<json> read_store_file(const std::filesystem::path& file);

/// Key-value stores kept as JSON object files in one folder, named by plain file names ("auth.json",
/// "email_config.json"). A store is read from its file on first use (or `load`/`reload`) and written to it
/// only by `save`, pretty-printed and atomically; keys keep their insertion order. A store whose file
/// cannot be read stays unloaded, so nothing of the file is lost. Thread-safe.
class KeyValueStores {
public:
    explicit KeyValueStores(std::filesystem::path folder);

    /// Reads the store's file unless the store is already loaded.
    Result<void> load(std::string_view name);

    /// Reads the store's file again, dropping changes not saved.
    Result<void> reload(std::string_view name);

    /// True when the store has been loaded in this run.
    bool is_loaded(std::string_view name) const;

    /// The value under `key`, or null when there is none.
    Result<json> get(std::string_view name, std::string_view key);

    /// True when the store holds `key`.
    Result<bool> has(std::string_view name, std::string_view key);

    /// Stores `value` under `key`, replacing what was there.
    Result<void> set(std::string_view name, std::string_view key, json value);

    /// Removes `key`; true when it was there.
    Result<bool> remove(std::string_view name, std::string_view key);

    /// Removes every entry.
    Result<void> clear(std::string_view name);

    /// The keys, the values, or the [key, value] pairs, in insertion order.
    Result<std::vector<std::string>> keys(std::string_view name);
    Result<json> values(std::string_view name);
    Result<json> entries(std::string_view name);

    /// The number of entries.
    Result<std::size_t> length(std::string_view name);

    /// Writes the store to its file.
    Result<void> save(std::string_view name);

private:
    /// The loaded entries of `name`, reading the file first when needed. Caller holds the lock.
    Result<json*> entries_of(std::string_view name);

    /// Runs `use` on the entries of `name` under the lock; its value is the result.
    template <class T, class Use> Result<T> with_entries(std::string_view name, Use use) {
        std::lock_guard lock(m_mutex);
        Result<json*> entries = entries_of(name);
        if (!entries) {
            return entries.error();
        }
        if constexpr (std::is_void_v<T>) {
            use(**entries);
            return {};
        } else {
            return use(**entries);
        }
    }
    Result<std::filesystem::path> file_of(std::string_view name) const;

    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    std::map<std::string, json, std::less<>> m_stores;
};

} // namespace vorlith
