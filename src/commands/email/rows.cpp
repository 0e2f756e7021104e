// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "core/bind.hpp"

namespace vorlith {

/// The settings record the SMTP form saves, read strictly from the call's own text.
template <> struct RecordArg<EmailConfig> {
    static constexpr std::string_view name = "EmailConfig";
    static Result<EmailConfig> decode(const RecordSource& source) {
        Result<record_reader::Value> value = record_reader::record_argument(source);
        if (!value) {
            return value.error();
        }
        return read_email_config(*value, true);
    }
};

std::span<const CommandRow> email_command_rows() {
    // Built at first use, so no other static can see the table before it exists. The settings rows wait on
    // the credential store, which may ask the user to unlock it, so they run off the main thread.
    static const CommandRow rows[] = {
        bind_async("get_email_config", get_email_config, key("projectPath")),
        bind_async("save_email_config", save_email_config, key("projectPath"), key("config")),
        bind("open_email_client", open_email_client, key("toEmail"), key("subject"), key("body")),
    };
    return rows;
}

} // namespace vorlith
