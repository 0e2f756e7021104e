// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"

#include <string>

namespace vorlith::querying {

/// The `QueryAnalytics` record of a project's submissions, as `get_query_submissions` answers them: the
/// counts by status, the request rate, a new id and the time of the call.
json query_analytics(const json& submissions, const std::string& project_id);

} // namespace vorlith::querying
