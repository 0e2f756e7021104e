// SPDX-License-Identifier: MIT
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace vorlith::platform {

/// Releases one reference of a GObject.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

/// Owns one reference of a GObject.
template <class T> using g_object_ptr = std::unique_ptr<T, GObjectUnref>;

/// Takes ownership of a reference the caller already holds (a "transfer full" result).
template <class T> g_object_ptr<T> adopt(T* object) {
    return g_object_ptr<T>(object);
}

/// Adds a reference to `object` and owns it.
template <class T> g_object_ptr<T> retain(T* object) {
    return g_object_ptr<T>(static_cast<T*>(g_object_ref(object)));
}

/// Frees memory that GLib allocated.
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

/// Owns a string that GLib allocated.
using g_str_ptr = std::unique_ptr<char, GFree>;

/// One signal handler, disconnected when this goes away, so that no callback reaches a destroyed owner.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data)
        : m_instance(instance), m_id(g_signal_connect(instance, signal, callback, data)) {
        g_object_add_weak_pointer(G_OBJECT(m_instance), &m_instance);
    }
    SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            m_instance = other.m_instance;
            m_id = other.m_id;
            if (m_instance != nullptr) {
                g_object_remove_weak_pointer(G_OBJECT(m_instance), &other.m_instance);
                g_object_add_weak_pointer(G_OBJECT(m_instance), &m_instance);
            }
            other.m_instance = nullptr;
            other.m_id = 0;
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { disconnect(); }

    /// Disconnects now; nothing happens when the instance is already gone.
    void disconnect() {
        if (m_instance != nullptr) {
            g_signal_handler_disconnect(m_instance, m_id);
            g_object_remove_weak_pointer(G_OBJECT(m_instance), &m_instance);
            m_instance = nullptr;
        }
    }

private:
    gpointer m_instance = nullptr;
    gulong m_id = 0;
};

} // namespace vorlith::platform
