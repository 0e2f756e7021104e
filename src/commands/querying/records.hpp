// SPDX-License-Identifier: MIT
#pragma once

// The querying records: a project's query letters, synopses, pitches and comparable titles, its log of
// submissions to agents, its agent address book and the variants of its A/B tests of letters. Each is one
// table, its columns in record order.

#include "commands/planning/record_engine.hpp"

namespace vorlith::querying {

namespace fields {

using enum planning::FieldKind;

/// The columns of `QueryLetter`.
inline constexpr planning::Field query_letter[] = {
    {"id", Text},
    {"project_id", Text},
    {"title", Text},
    {"content", Text},
    {"version", Int32},
    {"variant_group_id", OptionalText},
    {"is_active", Boolean},
    {"hook", OptionalText},
    {"bio", OptionalText},
    {"comps", OptionalText},
    {"word_count", OptionalInt32},
    {"genre", OptionalText},
    {"notes", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};

/// The columns of `Synopsis`.
inline constexpr planning::Field synopsis[] = {
    {"id", Text},
    {"project_id", Text},
    {"title", Text},
    {"synopsis_type", Text},
    {"content", Text},
    {"word_count", Int32},
    {"version", Int32},
    {"is_active", Boolean},
    {"notes", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};

/// The columns of `Pitch`.
inline constexpr planning::Field pitch[] = {
    {"id", Text},
    {"project_id", Text},
    {"pitch_type", Text},
    {"content", Text},
    {"character_count", Int32},
    {"is_favorite", Boolean},
    {"notes", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};

/// The columns of `CompTitle`.
inline constexpr planning::Field comp_title[] = {
    {"id", Text},
    {"project_id", Text},
    {"title", Text},
    {"author", Text},
    {"publication_year", OptionalInt32},
    {"genre", OptionalText},
    {"similarity_reason", OptionalText},
    {"market_performance", OptionalText},
    {"notes", OptionalText},
    {"is_primary", Boolean},
    {"created_at", Text},
    {"updated_at", Text},
};

/// The columns of `QuerySubmission`.
inline constexpr planning::Field query_submission[] = {
    {"id", Text},
    {"project_id", Text},
    {"query_letter_id", OptionalText},
    {"agent_name", Text},
    {"agency_name", OptionalText},
    {"agent_email", Text},
    {"submission_date", Text},
    {"status", Text},
    {"response_date", OptionalText},
    {"response_type", OptionalText},
    {"response_notes", OptionalText},
    {"follow_up_date", OptionalText},
    {"materials_requested", OptionalText},
    {"priority", OptionalText},
    {"genre_match", OptionalText},
    {"notes", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};

/// The columns of `AgentContact`.
inline constexpr planning::Field agent_contact[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"agency_name", OptionalText},
    {"email", Text},
    {"website", OptionalText},
    {"genres_represented", OptionalText},
    {"submission_guidelines", OptionalText},
    {"manuscript_wishlist", OptionalText},
    {"response_time", OptionalText},
    {"accepts_queries", Boolean},
    {"query_method", OptionalText},
    {"notes", OptionalText},
    {"tags", OptionalText},
    {"rating", OptionalInt32},
    {"created_at", Text},
    {"updated_at", Text},
};

/// The columns of `ABTestVariant`.
inline constexpr planning::Field ab_test_variant[] = {
    {"id", Text},
    {"project_id", Text},
    {"variant_group_id", Text},
    {"variant_name", Text},
    {"query_letter_id", Text},
    {"submissions_count", Int32},
    {"partial_requests", Int32},
    {"full_requests", Int32},
    {"rejections", Int32},
    {"no_responses", Int32},
    {"conversion_rate", OptionalReal},
    {"notes", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};

} // namespace fields

/// `QueryLetter`: a letter to agents with its hook, biography and comparable titles as text.
inline constexpr planning::RecordKind query_letters{"query_letters", fields::query_letter};
/// `Synopsis`: a synopsis of a kind the writer names.
inline constexpr planning::RecordKind synopses{"synopses", fields::synopsis};
/// `Pitch`: a pitch of a kind the writer names, with its length in characters.
inline constexpr planning::RecordKind pitches{"pitches", fields::pitch};
/// `CompTitle`: a published book the project compares itself to.
inline constexpr planning::RecordKind comp_titles{"comp_titles", fields::comp_title};
/// `QuerySubmission`: one query sent to an agent, with its status and response.
inline constexpr planning::RecordKind query_submissions{"query_submissions", fields::query_submission};
/// `AgentContact`: an entry of the agent address book.
inline constexpr planning::RecordKind agent_contacts{"agent_contacts", fields::agent_contact};
/// `ABTestVariant`: one letter tried in an A/B test, with its response counts.
inline constexpr planning::RecordKind ab_test_variants{"ab_test_variants", fields::ab_test_variant};

} // namespace vorlith::querying
