// SPDX-License-Identifier: MIT
#include "commands/grammar/grammar.hpp"

#include "core/bind.hpp"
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

/// The row's function: the process's configurations per locale, no disabled rules when none are given.
Result<std::vector<VeskerLint>> check_text(Runtime& runtime, const std::string& text,
                                           const std::string& locale,
                                           const std::optional<std::vector<std::string>>& disabled) {
    return vesker_check(runtime, lint_groups(), text, locale, disabled.value_or(std::vector<std::string>{}));
}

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
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind_async("vesker_check", check_text, key("text"), key("locale"), key("disabledRules")),
    };
    return rows;
}

} // namespace vorlith
