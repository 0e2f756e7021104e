// SPDX-License-Identifier: MIT
#include "support/gui/session_bus.hpp"

#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

// Runs a dbus-daemon of its own for a test and activates GTK actions over it. The constructor
// starts the daemon with a copy of this process's environment and keeps the address it prints.
// `activate_action` connects to that address anew for each call and lets go of the connection
// before it looks at the result. The destructor signals the services first and the daemon last,
// because the services are found through the daemon's place in the process tree.
extern char** environ;

namespace vorlith::testing {

namespace {

constexpr int address_wait_ms = 10'000;
constexpr int call_timeout_ms = 10'000;

/// The object path GApplication exports for `app_id`: "." becomes "/", "-" becomes "_".
std::string object_path(const std::string& app_id) {
    // "org.my-app.Demo" becomes "/org/my_app/Demo"; a D-Bus object path allows no dots or hyphens.
    std::string path = "/" + app_id;
    std::replace(path.begin(), path.end(), '.', '/');
    std::replace(path.begin(), path.end(), '-', '_');
    return path;
}

} // namespace

SessionBus::SessionBus() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    // `--nofork` keeps the daemon at the spawned pid, which the destructor needs to find its
    // services and to end it.
    m_daemon = spawn_with_output({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
                                 environment);
    m_address = read_line(m_daemon.stdout_fd, address_wait_ms);
    if (m_address.empty()) {
        terminate(m_daemon.pid);
        throw std::runtime_error("dbus-daemon did not print its address");
    }
}

SessionBus::~SessionBus() {
    close(m_daemon.stdout_fd);
    // Services the bus activated (the keyring, the accessibility bus) would outlive it and keep the test's
    // output open.
    for (const pid_t service : descendants(m_daemon.pid)) {
        kill(service, SIGTERM);
    }
    terminate(m_daemon.pid);
}

void SessionBus::activate_action(const std::string& app_id, const std::string& action,
                                 const std::string& target) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot reach the test's session bus: " + message);
    }
    // `Activate` takes the action's parameter as an array of variants, here with the target as its
    // one element. The null passed after the builder gives an empty `a{sv}`.
    GVariantBuilder parameters;
    g_variant_builder_init(&parameters, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&parameters, "v", g_variant_new_string(target.c_str()));
    GVariant* answer = g_dbus_connection_call_sync(
        bus, app_id.c_str(), object_path(app_id).c_str(), "org.gtk.Actions", "Activate",
        g_variant_new("(sava{sv})", action.c_str(), &parameters, nullptr), nullptr, G_DBUS_CALL_FLAGS_NONE,
        call_timeout_ms, nullptr, &error);
    // Released before the answer is checked, so that the failure path and the success path both
    // let go of the connection.
    g_object_unref(bus);
    if (answer == nullptr) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("activating " + action + "('" + target + "') failed: " + message);
    }
    g_variant_unref(answer);
}

} // namespace vorlith::testing
