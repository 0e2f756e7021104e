// SPDX-License-Identifier: MIT
#include "platform/plugins/updater/updater.hpp"

#include "utils/http_client.hpp"

#include <fmt/format.h>

#include <chrono>

namespace vorlith::platform {

namespace {

// Carries an update through check, download and install, with the state between the steps guarded
// by one mutex. A check stores the offer, a download turns it into a staged package, and an
// install uses up both, so the steps succeed only in that order. The manifest is collected in
// memory under limits on time and size, while the package is left to `download_package`.
constexpr std::chrono::seconds manifest_limit{30};
constexpr std::chrono::seconds manifest_connect_limit{10};
constexpr std::size_t manifest_bytes = 1024 * 1024;

} // namespace

Updater::Updater(UpdaterSettings settings, SemanticVersion running, std::filesystem::path program)
    : m_settings(std::move(settings)), m_running(std::move(running)), m_program(std::move(program)) {}

Result<std::string> Updater::fetch_manifest(const std::string& endpoint) const {
    if (Result<void> allowed = check_update_address(endpoint, m_settings.loopback_http); !allowed) {
        return allowed.error();
    }
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return client.error();
    }
    const HttpRequest request{.url = endpoint,
                              .timeout = manifest_limit,
                              .connect_timeout = manifest_connect_limit,
                              .max_body_bytes = manifest_bytes};
    std::string text;
    bool too_large = false;
    Result<HttpResponse> answer = client->get(request, [&](std::string_view chunk) {
        // The size is tested before appending, so `text` never exceeds 1048576 bytes; returning
        // false asks the client to stop.
        too_large = text.size() + chunk.size() > manifest_bytes;
        text.append(too_large ? std::string_view() : chunk);
        return !too_large;
    });
    if (!answer) {
        return answer.error();
    }
    if (!answer->succeeded()) {
        return fail(fmt::format("the update server answered HTTP {}", answer->status));
    }
    // Tested before `body_error`, so an oversized manifest is reported by its size even if the
    // stopped transfer also left an error.
    if (too_large) {
        return fail(fmt::format("the update manifest is larger than {} bytes", manifest_bytes));
    }
    if (answer->body_error) {
        return fail("the update manifest broke off: " + *answer->body_error);
    }
    return text;
}

Result<std::optional<UpdateOffer>> Updater::check() {
    const std::scoped_lock lock(m_mutex);
    if (m_settings.endpoints.empty()) {
        return fail("no update endpoint is configured");
    }
    Error last = fail("");
    for (const std::string& endpoint : m_settings.endpoints) {
        Result<std::string> manifest = fetch_manifest(endpoint);
        // Only a failed fetch moves on to the next endpoint. Once a manifest has arrived, its
        // reading is final, even when it is malformed.
        if (!manifest) {
            last = fail("cannot check for updates: " + manifest.error().message);
            continue;
        }
        Result<std::optional<UpdateOffer>> offer =
            read_update_manifest(*manifest, m_running, update_platform, m_settings.loopback_http);
        if (offer) {
            // Finding no newer version clears an earlier offer; a malformed manifest leaves it as
            // it was.
            m_offer = *offer;
        }
        return offer;
    }
    return last;
}

Result<void> Updater::download(const ProgressSink& progress) {
    const std::scoped_lock lock(m_mutex);
    if (!m_offer) {
        return fail("no update to download: check for one first");
    }
    if (m_program.empty()) {
        return fail("this host cannot install updates");
    }
    Result<MinisignKey> key = parse_minisign_key(m_settings.public_key);
    if (!key) {
        return key.error();
    }
    // Drops an earlier package, and with it its temporary file, before the new download starts. If
    // that download fails, the offer remains and can be tried again.
    m_staged.reset();
    Result<StagedPackage> staged =
        download_package(*m_offer, *key, m_program, m_settings.loopback_http, progress);
    if (!staged) {
        return staged.error();
    }
    // The package type has no move assignment, so the optional is filled by constructing in place.
    m_staged.emplace(std::move(staged).value());
    return {};
}

Result<void> Updater::install() {
    const std::scoped_lock lock(m_mutex);
    if (!m_staged) {
        return fail("no downloaded update to install: download it first");
    }
    Result<void> installed = m_staged->install();
    // Both are cleared whether or not the install succeeded, so another attempt starts again with
    // a check.
    m_staged.reset();
    m_offer.reset();
    return installed;
}

} // namespace vorlith::platform
