// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>

namespace vorlith::platform {

/// The GTK accelerator ("<Primary><Shift>s") of a key combination in the framework's notation
/// ("CmdOrCtrl+Shift+S"): modifiers CmdOrCtrl/CommandOrControl/Ctrl/Control, Shift, Alt/Option and Super,
/// then one key: a letter, a digit, F1 to F24, "Plus", "-", "/", "=", ",", "." or ";". The error names
/// the part it cannot read.
Result<std::string> gtk_accelerator(std::string_view notation);

} // namespace vorlith::platform
