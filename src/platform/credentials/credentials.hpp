// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "platform/plugins/plugin.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith::platform {

/// The only keys the credential store takes: the session token and an administrator's own token while
/// impersonating another user. Every other key is refused before the Secret Service is asked.
inline constexpr std::array<std::string_view, 2> credential_keys{"auth_token", "impersonating_admin_token"};

/// The native-only key of the SMTP password: outside `credential_keys`, so the page never reaches it.
inline constexpr std::string_view smtp_password_key = "smtp_password";

/// The SMTP password in the credential store, or nothing when none is stored; failures give the Secret
/// Service's own text. Blocks like `read_credential`. Thread-safe.
Result<std::optional<std::string>> read_smtp_password();

/// Stores the SMTP password, replacing the earlier one. Blocks like `read_credential`. Thread-safe.
Result<void> store_smtp_password(std::string_view password);

/// The secret stored under `key` in the system's credential store (Secret Service, the default
/// collection), or nothing when none is stored. Blocks until the service answers, which may wait on an
/// unlock prompt, so call it off the main thread. Thread-safe.
Result<std::optional<std::string>> read_credential(std::string_view key);

/// Stores `secret` under `key`, replacing what was stored. Blocks like `read_credential`. Thread-safe.
Result<void> store_credential(std::string_view key, std::string_view secret);

/// Deletes the secret under `key`; deleting a key with nothing stored succeeds. Blocks like
/// `read_credential`. Thread-safe.
Result<void> delete_credential(std::string_view key);

/// Answers the page's call "plugin:credentials|{command}": "get" {key} gives the secret or null, "set"
/// {key, value} and "delete" {key} give null. The plugin router calls this for the "credentials" plugin;
/// an unknown command, a malformed argument object or a key outside `credential_keys` is refused with
/// the error text. Blocks like `read_credential`. Thread-safe.
Result<json> credentials_plugin_command(std::string_view command, const json& args);

/// credentials: get, set and delete through `credentials_plugin_command`, each on a worker since the
/// Secret Service may wait on an unlock prompt.
Plugin credentials_plugin();

/// Moves the tokens that older versions kept in the clear in the key-value store file `store_file`
/// ("auth.json") into the credential store and removes them from the file, which is rewritten
/// atomically. A missing file, or one without token keys, is left as it is. When the credential store
/// refuses a token, the file keeps it and the error is returned, so no session is lost. Start-up calls
/// this before the page can open the file.
Result<void> move_tokens_out_of_store_file(const std::filesystem::path& store_file);

} // namespace vorlith::platform
