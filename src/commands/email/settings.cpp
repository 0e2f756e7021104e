// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "diagnostics/logger.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/key_value_store.hpp"
#include "utils/text_file.hpp"

#include <mutex>
#include <system_error>

namespace vorlith {

namespace {

constexpr std::string_view store_name = "email_config.json";
constexpr std::string_view record_key = "smtp";

/// One settings command at a time, so reads and writes of the record never interleave.
std::mutex settings_mutex;

Error credential_store_error(const Error& error) {
    return fail("Failed to open credential store: " + error.message);
}

Error parse_error(const Error& error) {
    return fail("Failed to parse email config: " + error.message);
}

/// The host's password entry.
Result<SmtpPasswordStore*> password_store(AppHandle* app) {
    SmtpPasswordStore* store = app == nullptr ? nullptr : app->state<SmtpPasswordStore>();
    if (store == nullptr || !store->read || !store->write) {
        return credential_store_error(fail("no credential store in this host"));
    }
    return store;
}

Result<void> write_password(SmtpPasswordStore& passwords, std::string_view password) {
    Result<void> written = passwords.write(password);
    return written ? written : Result<void>(credential_store_error(written.error()));
}

/// Sets the record without its password and saves the store.
Result<void> put_record(KeyValueStores& stores, const EmailConfig& config) {
    Result<void> saved = stores.set(store_name, record_key, stored_form(config));
    if (saved) {
        saved = stores.save(store_name);
    }
    return saved ? saved : Result<void>(fail("Failed to persist email config: " + saved.error().message));
}

/// A legacy file that stays beside a stored record keeps no password in the clear: one that reads as a
/// record is rewritten with an empty password, whole.
void blank_legacy_password(const std::filesystem::path& file) {
    Result<std::optional<std::string>> text = read_text_file_if_present(file);
    if (!text || !text->has_value()) {
        return;
    }
    Result<EmailConfig> legacy = parse_email_config(**text);
    if (!legacy || legacy->password.empty()) {
        return;
    }
    legacy->password.clear();
    Result<void> written = atomic_write(file, json(*legacy).dump(2));
    if (!written) {
        log_warn("the SMTP password stays in the clear in \"{}\": {}", file.string(),
                 written.error().message);
    }
}

/// Deletes the legacy file, ignoring a failure; a file that stays loses its password.
void remove_legacy_file(const std::filesystem::path& file) {
    std::error_code failure;
    std::filesystem::remove(file, failure);
    if (failure) {
        blank_legacy_password(file);
    }
}

/// The stored record with the password of the entry. One that still holds its password moves it to the
/// entry first.
Result<EmailConfig> stored_record(KeyValueStores& stores, SmtpPasswordStore& passwords, const json& value) {
    Result<record_reader::Value> parsed =
        record_reader::parse(value.dump(-1, ' ', false, json::error_handler_t::replace));
    Result<EmailConfig> config =
        parsed ? read_email_config(*parsed, false) : Result<EmailConfig>(parsed.error());
    if (!config) {
        return parse_error(config.error());
    }
    if (value.contains("password")) {
        if (Result<void> moved = write_password(passwords, config->password); !moved) {
            return moved.error();
        }
        if (Result<void> cleaned = put_record(stores, *config); !cleaned) {
            return cleaned.error();
        }
    }
    Result<std::optional<std::string>> password = passwords.read();
    if (!password) {
        return credential_store_error(password.error());
    }
    config->password = password->value_or("");
    return config;
}

/// Moves a project's legacy file into the store; none when there is no such file.
Result<std::optional<EmailConfig>> moved_legacy_record(KeyValueStores& stores, SmtpPasswordStore& passwords,
                                                       const std::filesystem::path& legacy) {
    std::error_code failure;
    if (!std::filesystem::exists(std::filesystem::status(legacy, failure)) || failure) {
        return std::optional<EmailConfig>();
    }
    Result<std::string> text = read_text_file(legacy);
    if (!text) {
        return text.error();
    }
    Result<EmailConfig> config = parse_email_config(*text);
    if (!config) {
        return parse_error(config.error());
    }
    if (Result<void> written = write_password(passwords, config->password); !written) {
        return written.error();
    }
    if (Result<void> stored = put_record(stores, *config); !stored) {
        return stored.error();
    }
    remove_legacy_file(legacy);
    return std::optional<EmailConfig>(std::move(config).value());
}

} // namespace

std::filesystem::path legacy_config_path(std::string_view project_path) {
    return std::filesystem::path(project_path) / ".manuscript" / "email_config.json";
}

Result<std::optional<EmailConfig>> get_email_config(AppHandle* app, std::string_view project_path) {
    std::lock_guard lock(settings_mutex);
    Result<SmtpPasswordStore*> passwords = password_store(app);
    if (!passwords) {
        return passwords.error();
    }
    KeyValueStores stores(app->app_data_dir());
    if (Result<void> opened = stores.load(store_name); !opened) {
        return credential_store_error(opened.error());
    }
    // A null under the key is no record, as an absent one.
    Result<json> value = stores.get(store_name, record_key);
    if (!value) {
        return credential_store_error(value.error());
    }
    const std::filesystem::path legacy = legacy_config_path(project_path);
    if (value->is_null()) {
        return moved_legacy_record(stores, **passwords, legacy);
    }
    Result<EmailConfig> config = stored_record(stores, **passwords, *value);
    if (!config) {
        return config.error();
    }
    blank_legacy_password(legacy);
    return std::optional<EmailConfig>(std::move(config).value());
}

Result<void> save_email_config(AppHandle* app, std::string_view project_path, const EmailConfig& config) {
    std::lock_guard lock(settings_mutex);
    Result<SmtpPasswordStore*> passwords = password_store(app);
    if (!passwords) {
        return passwords.error();
    }
    KeyValueStores stores(app->app_data_dir());
    if (Result<void> opened = stores.load(store_name); !opened) {
        return credential_store_error(opened.error());
    }
    if (Result<void> written = write_password(**passwords, config.password); !written) {
        return written;
    }
    if (Result<void> stored = put_record(stores, config); !stored) {
        return stored;
    }
    remove_legacy_file(legacy_config_path(project_path));
    return {};
}

} // namespace vorlith
