// SPDX-License-Identifier: MIT
#include "platform/gtk/glib_log.hpp"

#include "diagnostics/logger.hpp"

#include <glib.h>

#include <cstdlib>
#include <string_view>

namespace vorlith {

namespace {

// Turns GLib's structured log entries into records of the process's logger. Once
// `install_glib_log_writer` has registered `write_to_logger`, GLib calls it for each entry; it
// maps the flags to a level, drops levels the logger has disabled, and fills one record from the
// fields it knows.
constexpr std::string_view default_glib_target = "glib";

// Tests bits from the most severe down, since the flags can carry other bits, such as the fatal
// one, beside the level.
LogLevel level_of(GLogLevelFlags flags) {
    if (flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
        return LogLevel::Error;
    }
    if (flags & G_LOG_LEVEL_WARNING) {
        return LogLevel::Warn;
    }
    if (flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) {
        return LogLevel::Info;
    }
    return LogLevel::Debug;
}

std::string_view field_text(const GLogField& field) {
    const char* text = static_cast<const char*>(field.value);
    if (text == nullptr) {
        return {};
    }
    // A negative length marks zero-terminated text; otherwise the length counts the bytes and no
    // terminator is promised.
    return field.length < 0 ? std::string_view(text)
                            : std::string_view(text, static_cast<std::size_t>(field.length));
}

GLogWriterOutput write_to_logger(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
    const LogLevel level = level_of(flags);
    if (!log_enabled(level)) {
        return G_LOG_WRITER_HANDLED;
    }
    LogRecord record{.level = level, .target = default_glib_target};
    std::string line_text;
    for (gsize index = 0; index < count; ++index) {
        const std::string_view key = fields[index].key;
        if (key == "MESSAGE") {
            record.message = field_text(fields[index]);
        } else if (key == "GLIB_DOMAIN") {
            record.target = field_text(fields[index]);
        } else if (key == "CODE_FILE") {
            record.file = field_text(fields[index]);
        } else if (key == "CODE_LINE") {
            // `strtoul` needs a terminator, which the field's view may lack, so the digits are
            // copied first.
            line_text = field_text(fields[index]);
            record.line = static_cast<std::uint32_t>(std::strtoul(line_text.c_str(), nullptr, 10));
        }
    }
    log_record(record);
    return G_LOG_WRITER_HANDLED;
}

} // namespace

void install_glib_log_writer() {
    // GLib accepts a writer function only once per process, so a repeated call must stop here.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    g_log_set_writer_func(write_to_logger, nullptr, nullptr);
}

} // namespace vorlith
