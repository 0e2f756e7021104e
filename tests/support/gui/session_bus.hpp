// SPDX-License-Identifier: MIT
#pragma once

#include "support/process.hpp"

#include <string>

namespace vorlith::testing {

/// A private D-Bus session bus for one test, so that the application is single-instance on it and
/// exports its actions there; ended with the test.
class SessionBus {
public:
    /// Starts dbus-daemon; throws when it does not print its address.
    SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus();

    /// "DBUS_SESSION_BUS_ADDRESS=…", for the environment of the processes that should use this bus.
    std::string environment_entry() const { return "DBUS_SESSION_BUS_ADDRESS=" + m_address; }

    /// Activates the action `action` of the GApplication `app_id` with a string `target`, as its menu
    /// does; throws with the bus's error text.
    void activate_action(const std::string& app_id, const std::string& action, const std::string& target);

private:
    ChildProcess m_daemon;
    std::string m_address;
};

} // namespace vorlith::testing
