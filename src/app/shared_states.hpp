// SPDX-License-Identifier: MIT
#pragma once

#include "app/close_state.hpp"
#include "commands/audio.hpp"
#include "commands/email/email.hpp"
#include "platform/credentials/credentials.hpp"

namespace vorlith {

/// Registers every shared state that commands reach through `AppHandle::state`: the recorder, the close
/// guard's flag and the SMTP password's entry in the credential store. The application and the devhost
/// both call it, so both answer the same rows. `registry` is the application's `platform::Builder` or a
/// `platform::StateRegistry`.
template <class Registry> void manage_shared_states(Registry& registry) {
    registry.template manage<AudioState>();
    registry.template manage<CloseState>();
    registry.template manage<SmtpPasswordStore>(
        SmtpPasswordStore{.read = platform::read_smtp_password, .write = platform::store_smtp_password});
}

} // namespace vorlith
