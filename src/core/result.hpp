// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorlith {

/// A failure as the command boundary reports it: one human-readable message.
struct Error {
    std::string message;
};

/// Value or error. Family functions return this; the dispatcher turns the error into the rejection text.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}
    /// The result of another value type that converts to `T`: its value converted, or its error.
    template <class Other>
    requires(!std::is_same_v<Other, T> && std::is_convertible_v<Other, T>) Result(Result<Other> other)
        : m_state(other ? std::variant<T, Error>(std::in_place_index<0>, std::move(other).value())
                        : std::variant<T, Error>(std::in_place_index<1>, other.error())) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

/// Success without a value, or an error.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

/// Builds an error result from a message.
inline Error fail(std::string message) {
    return Error{std::move(message)};
}

/// The error of a system call that failed with `error_number` (errno): the system's message for it.
inline Error os_error(int error_number) {
    return fail(std::error_code(error_number, std::generic_category()).message());
}

} // namespace vorlith
