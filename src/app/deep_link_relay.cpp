// SPDX-License-Identifier: MIT
#include "app/deep_link_relay.hpp"

#include <algorithm>

namespace vorlith {

namespace {

// Turns a deep-link notification into log lines and interface events. `relay_deep_links` splits
// the payload into URLs, prints each one with its query values masked, and emits the unmasked
// query part to the page. The functions share only this constant and keep nothing between calls.
constexpr std::string_view mask = "***";

} // namespace

std::vector<std::string> deep_link_urls(std::string_view payload) {
    // With exceptions turned off, malformed JSON gives a discarded value, which is no array and so
    // takes the plain-text path below.
    const json parsed = json::parse(payload, nullptr, false);
    // `all_of` holds for an empty array, so `[]` yields no URLs, while one non-string element
    // sends the whole payload down the plain-text path.
    const bool strings = parsed.is_array() && std::all_of(parsed.begin(), parsed.end(),
                                                          [](const json& url) { return url.is_string(); });
    if (strings) {
        return parsed.get<std::vector<std::string>>();
    }
    const std::size_t first = payload.find_first_not_of('"');
    if (first == std::string_view::npos) {
        // An empty payload, or one made only of quotes, still counts as one URL: it is logged but
        // has no "?" to emit.
        return {std::string()};
    }
    const std::size_t last = payload.find_last_not_of('"');
    return {std::string(payload.substr(first, last - first + 1))};
}

std::string mask_query_values(std::string_view url) {
    const std::size_t query = url.find('?');
    if (query == std::string_view::npos) {
        return std::string(url);
    }
    const std::size_t fragment = url.find('#', query);
    const std::size_t end = fragment == std::string_view::npos ? url.size() : fragment;
    std::string masked(url.substr(0, query + 1));
    std::size_t start = query + 1;
    // For `a?code=7&x#f` the passes append `code=***`, then `&x`; the fragment `#f` follows
    // unmasked.
    while (start <= end) {
        const std::size_t amp = url.find('&', start);
        const std::size_t stop = amp == std::string_view::npos || amp > end ? end : amp;
        const std::string_view parameter = url.substr(start, stop - start);
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos || equals + 1 == parameter.size()) {
            masked += parameter;
        } else {
            masked += parameter.substr(0, equals + 1);
            masked += mask;
        }
        if (stop == end) {
            break;
        }
        masked += '&';
        start = stop + 1;
    }
    masked += url.substr(end);
    return masked;
}

void relay_deep_links(AppHandle& app, std::string_view payload, std::ostream& out) {
    for (const std::string& url : deep_link_urls(payload)) {
        out << "Deep link received: " << mask_query_values(url) << std::endl;
        const std::size_t query = url.find('?');
        if (query != std::string::npos) {
            // The page receives the real values, fragment included; masking applies to the printed
            // line only.
            app.emit(deep_link_event, json(url.substr(query)));
        }
    }
}

} // namespace vorlith
