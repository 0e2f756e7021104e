// SPDX-License-Identifier: MIT
#pragma once

// The developmental edit: the service's editorial letter on a chapter or the whole manuscript, kept in the
// project's `dev_edit_history`, and the follow-up questions about one letter, whose conversation the
// front end keeps and sends with every question. The row functions run with the default settings.

#include "commands/ai/service.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "models/chat_response.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::ai {

/// The heading of the developmental edit's progress block.
inline constexpr std::string_view developmental_edit_heading =
    "📚 ===== DEVELOPMENTAL EDIT COMPLETE (via backend) =====";
/// The width of the developmental edit's closing rule.
inline constexpr std::size_t developmental_edit_rule_width = 54;
/// The heading of the follow-up's progress block.
inline constexpr std::string_view follow_up_heading = "💬 ===== DEV EDIT FOLLOW-UP =====";
/// The width of the follow-up's closing rule.
inline constexpr std::size_t follow_up_rule_width = 32;

/// The arguments of one developmental edit.
struct DevelopmentalEdit {
    std::string project_id;
    std::string project_path;
    /// "chapter" (exactly) reviews the chapter `chapter_id`; anything else the whole manuscript.
    std::string scope;
    std::optional<std::string> chapter_id;
    std::string api_key;
    std::string model;
};

/// The `developmental_edit` row.
Result<ChatResponse> developmental_edit(std::string_view project_id, std::string_view project_path,
                                        std::string_view scope, const std::optional<std::string>& chapter_id,
                                        std::string_view api_key, std::string_view model);

/// Sends the text of the scope with the story bible to "developmental-edit", stores the letter (with the
/// chapter id only for the chapter scope, so deleting a chapter keeps whole-manuscript letters) and
/// answers it as a `ChatResponse`, with its progress block on `settings.progress`. An unknown project or
/// chapter fails before the request. The database is not held while the service writes.
Result<ChatResponse> run_developmental_edit(const DevelopmentalEdit& edit, const CallSettings& settings);

/// One stored developmental edit as the history lists it.
struct DevEditEntry {
    std::string id;
    std::string scope;
    std::optional<std::string> chapter_id;
    /// The title of the chapter `chapter_id` names; none when it names none or the title is unreadable.
    std::optional<std::string> chapter_title;
    std::string content;
    std::int64_t tokens_used = 0;
    double cost_usd = 0;
    std::string model;
    std::string timestamp;
};

/// Keys in ascending byte order, `chapter_id` to `tokens_used`.
void to_json(json& out, const DevEditEntry& entry);

/// Every stored developmental edit of the project, newest first; rows with a required value NULL or of
/// another type are left out. A failure while reading the rows fails the call.
Result<std::vector<DevEditEntry>> get_dev_edit_history(std::string_view project_path);

/// The arguments of one follow-up question.
struct DevEditFollowUp {
    /// The letter under discussion.
    std::string edit_content;
    /// The earlier turns as the front end sends them.
    json conversation;
    std::string message;
    std::string api_key;
    std::string model;
};

/// The `dev_edit_follow_up` row; the project and the edit play no part.
Result<ChatResponse> dev_edit_follow_up(std::string_view project_id, std::string_view project_path,
                                        std::string_view edit_id, std::string_view edit_content,
                                        const json& conversation, std::string_view message,
                                        std::string_view api_key, std::string_view model);

/// The follow-up's system message with the letter inserted unchanged.
std::string follow_up_system_message(std::string_view edit_content);

/// The items of `conversation` that are objects with a string `role` and a string `content`, in order,
/// each reduced to those two members.
sorted_json follow_up_history(const json& conversation);

/// Sends the question, the earlier turns and the system message to "chat"; the answer as a
/// `ChatResponse`, with its progress block on `settings.progress`. Opens no database and stores nothing.
Result<ChatResponse> run_dev_edit_follow_up(const DevEditFollowUp& follow_up, const CallSettings& settings);

} // namespace vorlith::ai
