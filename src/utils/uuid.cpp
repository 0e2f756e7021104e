// SPDX-License-Identifier: MIT
#include "utils/uuid.hpp"

#include <uuid/uuid.h>

#include <mutex>

namespace vorlith {

namespace {

// Hands out libuuid's random text unless a fixed string is set; the mutex guards that string, so
// reading and replacing it cannot overlap.
std::mutex fixed_mutex;
std::optional<std::string> fixed_uuid;

} // namespace

std::string new_uuid_v4() {
    {
        const std::lock_guard lock(fixed_mutex);
        if (fixed_uuid) {
            return *fixed_uuid;
        }
    }
    uuid_t bytes;
    uuid_generate_random(bytes);
    // Room for 36 characters and the closing NUL.
    char text[37];
    uuid_unparse_lower(bytes, text);
    return text;
}

void set_fixed_uuid(std::optional<std::string> fixed) {
    const std::lock_guard lock(fixed_mutex);
    fixed_uuid = std::move(fixed);
}

} // namespace vorlith
