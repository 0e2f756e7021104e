// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlith::platform {

/// The text of every inline `<script>` element of `html` (those without a `src` attribute), in order.
std::vector<std::string> inline_scripts(std::string_view html);

/// The content type served for a file name, by its extension.
std::string_view content_type_for(std::string_view file_name);

} // namespace vorlith::platform
