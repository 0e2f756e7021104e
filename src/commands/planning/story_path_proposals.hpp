// SPDX-License-Identifier: MIT
#pragma once

// Story paths proposed by the AI provider: a brainstorming conversation goes to the provider's Messages
// API under the writer's own key, and each path of the JSON it answers is stored as `save_story_path`
// stores one.

#include "core/json.hpp"
#include "core/result.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith::planning {

/// The environment variable that sends the proposals to another address than the provider's own.
inline constexpr const char* provider_url_variable = "VORLITH_AI_PROVIDER_URL";

/// The provider's published address.
inline constexpr std::string_view default_provider_url = "https://api.anthropic.com";

/// `VORLITH_AI_PROVIDER_URL` when it is set to valid UTF-8, else the published address.
std::string provider_url();

/// How a proposal reaches the provider. The row takes the defaults; tests point it at a fake, shorten
/// the limits and trust a certificate of their own.
struct ProviderSettings {
    std::string endpoint = provider_url();
    /// Limit on connecting.
    std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
    /// Limit on the whole exchange.
    std::chrono::milliseconds timeout = std::chrono::minutes(10);
    /// Tests only: the certificates trusted in place of the system's store.
    std::optional<std::string> ca_file;
};

/// The arguments of one proposal.
struct StoryPathRequest {
    std::string session_id;
    std::string project_id;
    std::string project_path;
    std::string conversation_history;
    std::string api_key;
    std::string model;
};

/// The system text sent with every proposal.
extern const std::string_view story_paths_system_text;

/// The `ai_generate_story_paths` row, with the default settings.
Result<json> ai_generate_story_paths(std::string_view session_id, std::string_view project_id,
                                     std::string_view project_path, std::string_view conversation_history,
                                     std::string_view api_key, std::string_view model);

/// Asks the provider for story paths and stores every proposed path of the session, numbered from 1, in
/// one transaction; answers the stored `StoryPath` records in the reply's order. The database is opened
/// only after a usable reply. Blocks: run off the Runtime pools.
Result<json> propose_story_paths(const StoryPathRequest& request, const ProviderSettings& settings);

} // namespace vorlith::planning
