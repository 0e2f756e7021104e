// SPDX-License-Identifier: MIT
#include "commands/querying/analytics.hpp"

#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <cstdint>

namespace vorlith::querying {

namespace {

/// The submissions counted by status; statuses compare as whole, case-sensitive texts.
struct StatusCounts {
    std::int32_t pending = 0;
    std::int32_t partial = 0;
    std::int32_t full = 0;
    std::int32_t rejected_form = 0;
    std::int32_t rejected_personalized = 0;
    // Reported under the key "offers".
    std::int32_t accepted = 0;
    std::int32_t no_response = 0;
};

/// A rejection without a response type, or typed exactly "form", is a form rejection.
bool is_form_rejection(const json& submission) {
    // The key must be present, even if null, because `at` throws on a missing one.
    const json& type = submission.at("response_type");
    return type.is_null() || type == "form";
}

// Adds one submission to at most one counter. An unknown status is skipped here yet still counts
// in the total, so the counters may sum to less than `total_submissions`.
void count(StatusCounts& counts, const json& submission) {
    const std::string& status = submission.at("status").get_ref<const std::string&>();
    if (status == "pending") {
        ++counts.pending;
    } else if (status == "partial_request") {
        ++counts.partial;
    } else if (status == "full_request") {
        ++counts.full;
    } else if (status == "rejected") {
        // The conditional yields the chosen counter itself, not a copy, so the increment reaches
        // `counts`. A response type other than null or "form" lands in the personalized counter.
        ++(is_form_rejection(submission) ? counts.rejected_form : counts.rejected_personalized);
    } else if (status == "accepted") {
        ++counts.accepted;
    } else if (status == "no_response") {
        ++counts.no_response;
    }
}

} // namespace

json query_analytics(const json& submissions, const std::string& project_id) {
    StatusCounts counts;
    for (const json& submission : submissions) {
        count(counts, submission);
    }
    const auto total = static_cast<std::int32_t>(submissions.size());
    // Stays null without submissions, which avoids dividing zero by zero and keeps "no data"
    // distinct from a rate of 0.
    json request_rate = nullptr;
    if (total > 0) {
        // The casts prevent integer division: 1 partial and 2 full requests among 12 submissions
        // give 3 / 12 * 100 = 25.0.
        request_rate = static_cast<double>(counts.partial + counts.full) / static_cast<double>(total) * 100.0;
    }
    return {
        {"id", new_uuid_v4()},
        {"project_id", project_id},
        {"total_submissions", total},
        {"pending_responses", counts.pending},
        {"partial_requests", counts.partial},
        {"full_requests", counts.full},
        {"rejections_form", counts.rejected_form},
        {"rejections_personalized", counts.rejected_personalized},
        {"offers", counts.accepted},
        {"no_responses", counts.no_response},
        {"average_response_time_days", nullptr},
        {"request_rate", request_rate},
        {"best_performing_variant_id", nullptr},
        {"calculated_at", now_rfc3339()},
    };
}

} // namespace vorlith::querying
