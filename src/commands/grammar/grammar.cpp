// SPDX-License-Identifier: MIT
#include "commands/grammar/grammar.hpp"

#include "core/runtime.hpp"
#include "diagnostics/logger.hpp"

#include <fmt/format.h>

#include <exception>

namespace vorlith {

namespace {

Error check_failed(std::string_view what) {
    log_error("offline grammar check failed: {}", what);
    return fail(fmt::format("Offline grammar check failed: {}", what));
}

Result<json> vesker_check_row(const Args& args, const CommandContext& context) {
    return to_reply(vesker_check(*context.runtime, lint_groups(), args.text(0), args.text(1),
                                 args.optional_text_list(2).value_or(std::vector<std::string>{})));
}

const CommandRow grammar_rows[] = {
    {.name = "vesker_check",
     .mode = CommandMode::Async,
     .args = {{"text", ArgType::Text},
              {"locale", ArgType::Text},
              {"disabledRules", ArgType::OptionalTextList}},
     .run = vesker_check_row},
};

} // namespace

Result<std::vector<VeskerLint>> vesker_check(Runtime& runtime, LintGroups& groups, const std::string& text,
                                             const std::string& locale,
                                             const std::vector<std::string>& disabled) {
    try {
        return runtime.run_blocking([&] { return groups.lint_text(text, locale, disabled); });
    } catch (const std::exception& error) {
        return check_failed(error.what());
    } catch (...) {
        return check_failed("unknown failure");
    }
}

std::span<const CommandRow> grammar_command_rows() {
    return grammar_rows;
}

} // namespace vorlith
