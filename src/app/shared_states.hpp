// SPDX-License-Identifier: MIT
#pragma once

#include "app/close_state.hpp"
#include "commands/audio.hpp"

namespace vorlith {

/// Registers every shared state that commands reach through `AppHandle::state`: the recorder and the close
/// guard's flag. The application and the devhost both call it, so both answer the same rows. `registry` is
/// the application's `platform::Builder` or a `platform::StateRegistry`.
template <class Registry> void manage_shared_states(Registry& registry) {
    registry.template manage<AudioState>();
    registry.template manage<CloseState>();
}

} // namespace vorlith
