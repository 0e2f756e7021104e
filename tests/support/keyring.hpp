// SPDX-License-Identifier: MIT
#pragma once

// For tests run through scripts/with-keyring: a private session bus with a real, unlocked gnome-keyring.

#include "core/identity.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace vorlith::testing {

/// True when scripts/with-keyring made the bus this process talks to; never run against a real keyring.
inline bool private_keyring_ready() {
    const char* keyring = std::getenv("VORLITH_PRIVATE_KEYRING");
    return keyring != nullptr && std::string(keyring) == "ready";
}

/// Runs `secret-tool {action}` ("lookup", "clear") on our schema's entry `key`: what it prints.
inline std::string secret_tool(const std::string& action, const std::string& key) {
    const std::string command = "secret-tool " + action + " xdg:schema " +
                                std::string(application_identifier) + " key " + key + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    std::array<char, 256> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        output += buffer.data();
    }
    return output;
}

/// What `secret-tool` reads for `key` straight from the Secret Service, without our code in between.
inline std::string secret_tool_lookup(const std::string& key) {
    return secret_tool("lookup", key);
}

} // namespace vorlith::testing
