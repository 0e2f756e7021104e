// SPDX-License-Identifier: MIT
#pragma once

#include "app/command_families.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vorlith::testing {

/// The whole command table behind a real dispatcher, called the way the bridge calls it.
class CommandHarness {
public:
    /// Answers the call: the result's JSON, or the error string as a JSON string.
    Reply call(std::string_view name, const json& args) { return m_dispatcher.call(name, args); }

    /// Answers a call whose arguments arrive as JSON text, as the bridge and the devhost deliver them.
    Reply call_text(std::string_view name, std::string args_text) {
        Result<JsonText> body = parse_json_body(std::move(args_text));
        if (!body) {
            return Reply{false, json(body.error().message)};
        }
        return m_dispatcher.call(name, std::move(body).value());
    }

    /// The value of a call that must succeed; records a failure (with the error) otherwise.
    json value(std::string_view name, const json& args) {
        Reply reply = call(name, args);
        EXPECT_TRUE(reply.ok) << name << ": " << reply.value().dump();
        return reply.value();
    }

    /// The error text of a call that must fail.
    std::string error(std::string_view name, const json& args) {
        Reply reply = call(name, args);
        EXPECT_FALSE(reply.ok) << name << " answered " << reply.value().dump();
        return reply.value().is_string() ? reply.value().get<std::string>() : reply.value().dump();
    }

private:
    Runtime m_runtime{1, 1};
    Dispatcher m_dispatcher{command_families(), m_runtime, diagnostics_sink()};
};

/// Points an environment variable elsewhere (or unsets it) for the object's lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* saved = std::getenv(name)) {
            m_saved = saved;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(m_saved); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_saved;
};

} // namespace vorlith::testing
