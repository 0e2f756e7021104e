// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "platform/plugins/plugin.hpp"

#include <any>
#include <string>
#include <string_view>

namespace vorlith::platform {

/// A record decoder that keeps any JSON value as it is (null included).
Result<std::any> any_json_value(const RecordSource& source);

/// The object under `key` of the call's arguments: an empty object when absent or null, an argument error
/// when it is something else.
Result<json> options_of(const PluginCall& call, std::string_view key);

/// Copies the boolean or text under `key` of an options object into `target`; absent and null leave it.
Result<void> read_flag(const json& options, std::string_view key, bool& target);
Result<void> read_text(const json& options, std::string_view key, std::string& target);

/// The resource id (an open file) decoded at `index`.
Result<std::uint32_t> resource_id(const PluginCall& call, std::size_t index);

/// Bytes from a JSON list of numbers 0 to 255.
Result<std::string> bytes_from(const json& list);

/// A JSON list of numbers from bytes.
json bytes_json(std::string_view bytes);

} // namespace vorlith::platform
