// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The event the relay sends per link: the link's text from its first "?" on.
inline constexpr std::string_view deep_link_event = "deep-link";

/// The URLs of a notification's payload text: the JSON list of strings it holds, or else the whole text
/// with every leading and trailing double quote removed, as one URL (never decoded as JSON).
std::vector<std::string> deep_link_urls(std::string_view payload);

/// `url` with the value of every query parameter replaced by "***": sign-in codes and tokens travel there.
std::string mask_query_values(std::string_view url);

/// The deep-link relay: for each URL of the payload prints "Deep link received: " and the URL (its query
/// values masked) on `out`, and, when the URL holds a "?", emits "deep-link" with the text from the first
/// "?" on. Keeps no state; any thread.
void relay_deep_links(AppHandle& app, std::string_view payload, std::ostream& out);

} // namespace vorlith
