// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace vorlith::platform {

/// Shared state objects, one instance per type, registered before the application is built and looked up
/// by type for the whole run. Registration is single-threaded; lookups afterwards are thread-safe.
class StateRegistry {
public:
    /// Registers a `T` built from `args`; false (and nothing changes) when a `T` is already registered.
    template <class T, class... Args> bool manage(Args&&... args) {
        if (find(typeid(T)) != nullptr) {
            return false;
        }
        m_entries.emplace_back(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
        return true;
    }

    /// The registered instance of `type`, or null.
    void* find(std::type_index type) const {
        for (const auto& [key, instance] : m_entries) {
            if (key == type) {
                return instance.get();
            }
        }
        return nullptr;
    }

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> m_entries;
};

} // namespace vorlith::platform
