// SPDX-License-Identifier: MIT
#pragma once

namespace vorlith {

/// The running application as commands see it; the desktop layer implements it.
class AppHandle {
public:
    virtual ~AppHandle() = default;
};

/// The window a command was called from; the desktop layer implements it.
class WindowHandle {
public:
    virtual ~WindowHandle() = default;
};

} // namespace vorlith
