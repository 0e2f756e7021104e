// SPDX-License-Identifier: MIT
#include "commands/registry.hpp"

namespace vorlith {

const std::vector<std::span<const CommandRow>>& command_families() {
    static const std::vector<std::span<const CommandRow>> families = {};
    return families;
}

} // namespace vorlith
