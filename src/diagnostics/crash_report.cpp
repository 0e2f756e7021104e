// SPDX-License-Identifier: MIT
#include "diagnostics/crash_report.hpp"

#include "utils/unicode.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorlith {

namespace {

constexpr long request_timeout_ms = 5000;
constexpr std::size_t payload_field_count = 12;

/// The payload's optional text fields in key order, after `source` and `message`.
struct OptionalTextField {
    std::string_view key;
    std::optional<std::string> CrashReportPayload::*field;
};

constexpr std::array<OptionalTextField, 9> optional_text_fields = {{
    {"stack", &CrashReportPayload::stack},
    {"appVersion", &CrashReportPayload::app_version},
    {"platform", &CrashReportPayload::platform},
    {"osVersion", &CrashReportPayload::os_version},
    {"arch", &CrashReportPayload::arch},
    {"locale", &CrashReportPayload::locale},
    {"userId", &CrashReportPayload::user_id},
    {"userEmail", &CrashReportPayload::user_email},
    {"logs", &CrashReportPayload::logs},
}};

Result<std::string> required_text(const json& value) {
    if (!value.is_string()) {
        return fail(invalid_type_reason(value, "a string"));
    }
    return value.get<std::string>();
}

Result<std::optional<std::string>> optional_text(const json& value) {
    if (value.is_null()) {
        return std::optional<std::string>();
    }
    Result<std::string> text = required_text(value);
    if (!text) {
        return text.error();
    }
    return std::optional<std::string>(std::move(text).value());
}

/// Decodes the twelve values in key order; `value_at` gives the value of one key or null when absent.
template <class ValueAt> Result<CrashReportPayload> decode_fields(ValueAt value_at) {
    CrashReportPayload report;
    const std::pair<std::string_view, std::string CrashReportPayload::*> required[] = {
        {"source", &CrashReportPayload::source}, {"message", &CrashReportPayload::message}};
    for (const auto& [key, field] : required) {
        const json* value = value_at(key);
        if (value == nullptr) {
            return fail(fmt::format("missing field `{}`", key));
        }
        Result<std::string> text = required_text(*value);
        if (!text) {
            return text.error();
        }
        report.*field = std::move(text).value();
    }
    for (const OptionalTextField& entry : optional_text_fields) {
        const json* value = value_at(entry.key);
        if (value == nullptr) {
            continue;
        }
        Result<std::optional<std::string>> text = optional_text(*value);
        if (!text) {
            return text.error();
        }
        report.*entry.field = std::move(text).value();
    }
    const json* context = value_at("context");
    if (context != nullptr && !context->is_null()) {
        report.context = *context;
    }
    return report;
}

Result<CrashReportPayload> decode_object(const json& object) {
    return decode_fields([&object](std::string_view key) -> const json* {
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    });
}

Result<CrashReportPayload> decode_array(const json& array) {
    if (array.size() != payload_field_count) {
        return fail(fmt::format("invalid length {}, expected struct CrashReportPayload with {} elements",
                                array.size(), payload_field_count));
    }
    constexpr std::array<std::string_view, payload_field_count> keys = {
        "source", "message", "stack",  "appVersion", "platform", "osVersion",
        "arch",   "locale",  "userId", "userEmail",  "logs",     "context"};
    return decode_fields([&array, &keys](std::string_view key) -> const json* {
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (keys[index] == key) {
                return &array[index];
            }
        }
        return nullptr;
    });
}

std::size_t discard_body(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

/// Reads a child's standard output to its end.
std::string read_all(int fd) {
    std::string output;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count > 0) {
            output.append(chunk.data(), static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return output;
        }
    }
}

/// Runs a program found on PATH with its arguments (no shell); its standard output, or nothing when it
/// cannot be started. Standard error goes to /dev/null; the exit status is not looked at.
std::optional<std::string> run_capturing_output(const char* program, char* const* argv) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        return std::nullopt;
    }
    std::string output = read_all(pipe_ends[0]);
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

} // namespace

json crash_report_json(const CrashReportPayload& report) {
    json object = json::object();
    object["source"] = report.source;
    object["message"] = report.message;
    for (const OptionalTextField& entry : optional_text_fields) {
        const std::optional<std::string>& text = report.*entry.field;
        object[entry.key] = text ? json(*text) : json(nullptr);
    }
    if (report.context) {
        object["context"] = *report.context;
    }
    return object;
}

Result<CrashReportPayload> decode_crash_report(const json& value) {
    if (value.is_object()) {
        return decode_object(value);
    }
    if (value.is_array()) {
        return decode_array(value);
    }
    return fail(invalid_type_reason(value, "struct CrashReportPayload"));
}

std::string backend_url() {
    const char* value = std::getenv("BACKEND_URL");
    if (value == nullptr || !is_valid_utf8(value)) {
        return VORLITH_DEFAULT_BACKEND_URL;
    }
    return value;
}

bool is_valid_header_token(std::string_view token) {
    for (const char byte : token) {
        const auto code = static_cast<unsigned char>(byte);
        if ((code < 0x20 && code != '\t') || code == 0x7f) {
            return false;
        }
    }
    return true;
}

void send_blocking(const CrashReportPayload& report, std::optional<std::string_view> token) {
    if (token && !is_valid_header_token(*token)) {
        return;
    }
    const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        return;
    }
    const std::string url = fmt::format("{}/api/crash-report", backend_url());
    const std::string body = crash_report_json(report).dump();
    curl_slist* raw_headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (token) {
        raw_headers = curl_slist_append(raw_headers, fmt::format("Authorization: Bearer {}", *token).c_str());
    }
    const std::unique_ptr<curl_slist, CurlListDeleter> headers(raw_headers);
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request_timeout_ms);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard_body);
    // Best effort: the outcome of the request is not looked at.
    curl_easy_perform(curl);
}

std::string os_version_string() {
    char program[] = "uname";
    char all[] = "-a";
    char* argv[] = {program, all, nullptr};
    const std::optional<std::string> output = run_capturing_output(program, argv);
    if (!output || !is_valid_utf8(*output)) {
        return "unknown";
    }
    return trim_white_space(*output);
}

} // namespace vorlith
