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

/// The attachments of a query e-mail: a list of records with all three keys, other keys ignored.
template <> struct RecordArg<std::vector<EmailAttachment>> {
    static constexpr std::string_view name = "EmailAttachment[]";
    static Result<std::vector<EmailAttachment>> decode(const RecordSource& source) {
        Result<record_reader::Value> value = record_reader::record_argument(source);
        if (!value) {
            return value.error();
        }
        return record_reader::read_list<EmailAttachment>(*value, read_attachment);
    }

private:
    static Result<EmailAttachment> read_attachment(const record_reader::Value& value) {
        static constexpr std::string_view fields[] = {"filename", "file_path", "content_type"};
        Result<std::vector<const record_reader::Value*>> found =
            record_reader::record_fields(value, "struct EmailAttachment", fields);
        if (!found) {
            return found.error();
        }
        EmailAttachment attachment;
        std::string* const texts[] = {&attachment.filename, &attachment.file_path, &attachment.content_type};
        for (std::size_t index = 0; index < std::size(texts); ++index) {
            Result<std::string> text = record_reader::read_string(*(*found)[index]);
            if (!text) {
                return text.error();
            }
            *texts[index] = std::move(text).value();
        }
        return attachment;
    }
};

std::span<const CommandRow> email_command_rows() {
    // Built at first use, so no other static can see the table before it exists. The settings rows wait on
    // the credential store, which may ask the user to unlock it, so they run off the main thread.
    static const CommandRow rows[] = {
        bind_async("get_email_config", get_email_config, key("projectPath")),
        bind_async("save_email_config", save_email_config, key("projectPath"), key("config")),
        bind_async("send_query_email", send_query_email, key("toEmail"), key("toName"), key("subject"),
                   key("body"), key("attachments"), key("smtpConfig")),
        bind("open_email_client", open_email_client, key("toEmail"), key("subject"), key("body")),
    };
    return rows;
}

} // namespace vorlith
