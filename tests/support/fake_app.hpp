// SPDX-License-Identifier: MIT
#pragma once

#include "app/close_state.hpp"
#include "core/app_handle.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlith::testing {

class FakeApp;

/// A window that records what was asked of it.
class FakeWindow final : public WindowHandle {
public:
    explicit FakeWindow(FakeApp& app) : m_app(app) {}

    std::string_view label() const override { return "main"; }
    AppHandle& app() override;
    Result<void> close() override {
        ++closes;
        return close_error ? Result<void>(fail(*close_error)) : Result<void>();
    }
    void maximize() override { ++maximizes; }
    void focus() override { ++focuses; }

    int closes = 0;
    int maximizes = 0;
    int focuses = 0;
    std::optional<std::string> close_error;

private:
    FakeApp& m_app;
};

/// An application with one window "main" (while `main_open`), a registered `CloseState` and the states a
/// test adds with `provide`; records the events it emits and the exits asked of it.
class FakeApp final : public AppHandle {
public:
    void emit(std::string_view name, const json& payload) override { events.emplace_back(name, payload); }
    std::filesystem::path app_data_dir() const override { return data_dir; }
    std::filesystem::path app_local_data_dir() const override { return data_dir; }
    WindowHandle* get_window(std::string_view label) override {
        return main_open && label == "main" ? &window : nullptr;
    }
    void exit(int code) override { exits.push_back(code); }

    /// Registers `state` (owned by the test) as the shared state of its type.
    template <class T> void provide(T& state) { m_states[typeid(T)] = &state; }

    /// The names of the emitted events, in order.
    std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto& [name, payload] : events) {
            names.push_back(name);
        }
        return names;
    }

    std::filesystem::path data_dir = "/nonexistent/data";
    CloseState close_state;
    FakeWindow window{*this};
    bool main_open = true;
    std::vector<std::pair<std::string, json>> events;
    std::vector<int> exits;

protected:
    void* find_state(std::type_index type) const override {
        if (type == typeid(CloseState)) {
            return const_cast<CloseState*>(&close_state);
        }
        const auto found = m_states.find(type);
        return found == m_states.end() ? nullptr : found->second;
    }

private:
    std::map<std::type_index, void*> m_states;
};

inline AppHandle& FakeWindow::app() {
    return m_app;
}

} // namespace vorlith::testing
