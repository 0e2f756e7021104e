// SPDX-License-Identifier: MIT
#pragma once

#include "platform/plugins/plugin.hpp"

#include <filesystem>
#include <vector>

namespace vorlith::platform {

/// The framework's core groups every host answers: app (version, name, identifier, bundle_type,
/// framework_version, register_listener, remove_listener), event (listen,
/// unlisten, emit, emit_to), path (folders and path helpers) and resources (closing opened files).
std::vector<Plugin> core_plugins();

/// opener: open_url, for URLs the opener scope allows, and reveal_item_in_dir, which opens the folder of
/// an existing item inside the file-system scope; both through the host's opener.
Plugin opener_plugin();

/// dialog: open and save pickers and message boxes through the host's dialogs; the paths picked join the
/// file-system and asset scopes for the rest of the run.
Plugin dialog_plugin();

/// fs: exists, mkdir, read_dir, read_file, read_text_file, write_file and the file-handle commands open,
/// read and write, all inside the file-system scope.
Plugin fs_plugin();

/// deep-link: get_current, the links of the latest delivery (null when there were none).
Plugin deep_link_plugin();

/// updater: check the definition's endpoints for a newer version, download its package (progress on
/// "updater://progress") verified against the definition's key, install it over `program`, or both. With
/// an empty `program` it only checks.
Plugin updater_plugin(std::filesystem::path program);

/// process: exit with a code (0 when none is given) and restart.
Plugin process_plugin();

/// store: key-value JSON files in the application data folder, named by plain file names.
Plugin store_plugin();

} // namespace vorlith::platform
