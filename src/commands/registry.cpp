// SPDX-License-Identifier: MIT
#include "commands/registry.hpp"

#include "commands/file.hpp"

namespace vorlith {

const std::vector<std::span<const CommandRow>>& command_families() {
    static const std::vector<std::span<const CommandRow>> families = {
        file_command_rows(),
    };
    return families;
}

} // namespace vorlith
