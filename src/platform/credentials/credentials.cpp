// SPDX-License-Identifier: MIT
#include "platform/credentials/credentials.hpp"

#include "core/dispatch.hpp"
#include "core/identity.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/text_file.hpp"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <memory>

namespace vorlith::platform {
namespace {

/// The attribute that names an entry; the schema name (the application identifier) scopes it to us.
constexpr const char* key_attribute = "key";

// Both objects are built on the first call and live until the program ends. `name` has to come
// first, because the schema keeps a pointer to its characters. The entry with the null name ends
// the attribute list.
const SecretSchema& credential_schema() {
    static const std::string name(application_identifier);
    static const SecretSchema schema{
        .name = name.c_str(),
        .flags = SECRET_SCHEMA_NONE,
        .attributes = {{key_attribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    return schema;
}

// The smart pointer skips this call when it holds null, so a successful call needs no special
// case.
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using error_ptr = std::unique_ptr<GError, GErrorFree>;

/// Frees a looked-up secret after wiping its memory.
struct SecretFree {
    void operator()(gchar* secret) const { secret_password_free(secret); }
};
using secret_ptr = std::unique_ptr<gchar, SecretFree>;

// The check is an exact, case-sensitive match. It returns an owned string because the libsecret
// calls need a terminated C string, which a view does not guarantee.
Result<std::string> checked_key(std::string_view key) {
    if (std::find(credential_keys.begin(), credential_keys.end(), key) == credential_keys.end()) {
        return fail(fmt::format("\"{}\" is not a credential key (allowed: {})", key,
                                fmt::join(credential_keys, ", ")));
    }
    return std::string(key);
}

/// The Secret Service's own text of a failure.
Error service_error(const error_ptr& error) {
    // The error is null when `store` gets FALSE without an error being set, hence the fallback
    // text.
    return fail(error ? error->message : "no answer from the Secret Service");
}

/// The page keys' failures name the action and the key.
Error keyed_error(std::string_view action, std::string_view key, const Error& error) {
    return fail(fmt::format("Failed to {} {} in the credential store: {}", action, key, error.message));
}

/// The secret under `key`, which the caller has checked.
Result<std::optional<std::string>> lookup(const std::string& key) {
    GError* raw_error = nullptr;
    // The attributes are a variable argument list of name and value pairs; the last nullptr ends
    // it, and without it the call would read past its arguments.
    secret_ptr secret(secret_password_lookup_sync(&credential_schema(), nullptr, &raw_error, key_attribute,
                                                  key.c_str(), nullptr));
    error_ptr error(raw_error);
    if (error) {
        return service_error(error);
    }
    // Null without an error means that no entry matches. This gives an empty optional, which
    // callers can tell from a failure and from a stored empty text.
    if (!secret) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(secret.get());
}

/// Refuses a secret the Secret Service would cut short without a word: it takes C strings.
Result<void> check_no_nul(std::string_view key, std::string_view secret) {
    // A text of "ab", NUL, "cd" would otherwise be stored as "ab" and reported as a success.
    if (secret.find('\0') != std::string_view::npos) {
        return fail(fmt::format("The value for {} contains a NUL character", key));
    }
    return {};
}

/// Stores `secret` (without NUL) under `key`, which the caller has checked.
Result<void> store(const std::string& key, std::string_view secret) {
    // The copy supplies the terminating NUL that the view may lack.
    const std::string text(secret);
    const std::string label = fmt::format("Vorlith {}", key);
    GError* raw_error = nullptr;
    // Storing under attributes that already have an entry updates that entry, so a key keeps one
    // secret. The label is only the display name that keyring tools show.
    const gboolean stored =
        secret_password_store_sync(&credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   text.c_str(), nullptr, &raw_error, key_attribute, key.c_str(), nullptr);
    error_ptr error(raw_error);
    if (!stored || error) {
        return service_error(error);
    }
    return {};
}

/// Deletes the secret under `key`, which the caller has checked.
Result<void> clear(const std::string& key) {
    GError* raw_error = nullptr;
    // FALSE without an error means nothing was stored, which is what deleting asks for.
    secret_password_clear_sync(&credential_schema(), nullptr, &raw_error, key_attribute, key.c_str(),
                               nullptr);
    error_ptr error(raw_error);
    if (error) {
        return service_error(error);
    }
    return {};
}

/// The string under `name` of a plugin call's argument object, with the dispatcher's wording on failure.
Result<std::string> text_argument(std::string_view command, const json& args, const char* name) {
    // The object test comes first, so that a list or a plain value is reported as a missing key. A
    // JSON null under `name` counts as present and fails the string test below.
    if (!args.is_object() || !args.contains(name)) {
        return fail(fmt::format("command credentials|{} missing required key {}", command, name));
    }
    const json& value = args.at(name);
    if (!value.is_string()) {
        return fail(fmt::format("invalid args `{}` for command `credentials|{}`: {}", name, command,
                                invalid_type_reason(value, "a string")));
    }
    return value.get<std::string>();
}

} // namespace

// A refused key returns its own message; only failures of the lookup itself are wrapped with the
// action and the key.
Result<std::optional<std::string>> read_credential(std::string_view key) {
    Result<std::string> checked = checked_key(key);
    if (!checked) {
        return checked.error();
    }
    Result<std::optional<std::string>> secret = lookup(*checked);
    return secret ? secret : Result<std::optional<std::string>>(keyed_error("read", key, secret.error()));
}

// Key and value are both checked before the Secret Service is called, so a refused call leaves an
// earlier secret as it was.
Result<void> store_credential(std::string_view key, std::string_view secret) {
    Result<std::string> checked = checked_key(key);
    if (!checked) {
        return checked.error();
    }
    if (Result<void> whole = check_no_nul(key, secret); !whole) {
        return whole;
    }
    Result<void> stored = store(*checked, secret);
    return stored ? stored : Result<void>(keyed_error("store", key, stored.error()));
}

// Deleting a key that holds nothing succeeds, because `clear` reports only real errors.
Result<void> delete_credential(std::string_view key) {
    Result<std::string> checked = checked_key(key);
    if (!checked) {
        return checked.error();
    }
    Result<void> cleared = clear(*checked);
    return cleared ? cleared : Result<void>(keyed_error("delete", key, cleared.error()));
}

// The key is fixed here, so it skips `checked_key`, and a failure carries the service's text
// without the action and key that `read_credential` adds.
Result<std::optional<std::string>> read_smtp_password() {
    return lookup(std::string(smtp_password_key));
}

// `store` expects a text without NUL and does not test for it, so the check has to be made here as
// well.
Result<void> store_smtp_password(std::string_view password) {
    if (Result<void> whole = check_no_nul(smtp_password_key, password); !whole) {
        return whole;
    }
    return store(std::string(smtp_password_key), password);
}

// The command name is judged before the arguments, so an unknown command is reported as such even
// when its arguments are wrong too. "value" is required for "set" alone and ignored otherwise.
Result<json> credentials_plugin_command(std::string_view command, const json& args) {
    if (command != "get" && command != "set" && command != "delete") {
        return fail(fmt::format("Command credentials|{} not found", command));
    }
    Result<std::string> key = text_argument(command, args, "key");
    if (!key) {
        return key.error();
    }
    if (command == "get") {
        Result<std::optional<std::string>> secret = read_credential(*key);
        if (!secret) {
            return secret.error();
        }
        // Null tells the page that nothing is stored; a stored empty text arrives as "".
        return secret->has_value() ? json(**secret) : json(nullptr);
    }
    if (command == "set") {
        Result<std::string> value = text_argument(command, args, "value");
        if (!value) {
            return value.error();
        }
        Result<void> stored = store_credential(*key, *value);
        return stored ? Result<json>(json(nullptr)) : Result<json>(stored.error());
    }
    Result<void> deleted = delete_credential(*key);
    return deleted ? Result<json>(json(nullptr)) : Result<json>(deleted.error());
}

Plugin credentials_plugin() {
    return {"credentials", [](PluginServices&) {
                std::vector<PluginCommand> commands;
                for (const char* name : {"get", "set", "delete"}) {
                    // `name` is captured by value as a pointer to a string literal, so it stays
                    // valid after the loop and for as long as the command exists.
                    commands.push_back({.name = name,
                                        .mode = CommandMode::Async,
                                        .run = answer_now([name](const PluginCall& call) {
                                            return credentials_plugin_command(name, call.args);
                                        })});
                }
                return commands;
            }};
}

// Tokens enter the credential store before the file is rewritten. If one fails, the function
// returns with the file untouched, so a later call finds all tokens again and simply stores the
// earlier ones a second time. A missing file counts as success.
Result<void> move_tokens_out_of_store_file(const std::filesystem::path& store_file) {
    Result<std::optional<std::string>> text = read_text_file_if_present(store_file);
    if (!text) {
        return text.error();
    }
    if (!text->has_value()) {
        return {};
    }
    // Parsing without exceptions gives a discarded value for broken text, which is no object
    // either, so one test covers both cases.
    json entries = json::parse(**text, nullptr, false);
    if (!entries.is_object()) {
        return fail(fmt::format("\"{}\" does not hold a JSON object", store_file.string()));
    }
    bool changed = false;
    for (std::string_view key : credential_keys) {
        const auto found = entries.find(key);
        if (found == entries.end()) {
            continue;
        }
        // Anything but a text under a token key cannot be a token; it is dropped with the key.
        if (found->is_string() && !found->get_ref<const std::string&>().empty()) {
            Result<void> stored = store_credential(key, found->get_ref<const std::string&>());
            if (!stored) {
                return stored.error();
            }
        }
        // This comes after the store call because `found` and the text it refers to are invalid
        // once erased.
        entries.erase(found);
        changed = true;
    }
    // With no credential key present there is nothing to remove, so repeated calls leave the file
    // unwritten.
    if (!changed) {
        return {};
    }
    // Entries under other keys are written back, indented by two spaces.
    return atomic_write(store_file, entries.dump(2));
}

} // namespace vorlith::platform
