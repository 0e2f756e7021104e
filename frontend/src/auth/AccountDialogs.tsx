// SPDX-License-Identifier: MIT
// The account dialogs the shell mounts once, above its screens: sign-in, the verification opened from a
// link, and the password reset opened from a link.

import { AuthDialog } from "./AuthDialog";
import { ResetPasswordDialog } from "./ResetPasswordDialog";
import { VerifyEmailDialog } from "./VerifyEmailDialog";

interface AccountDialogsProps {
  signInOpen: boolean;
  verifyToken: string | null;
  resetToken: string | null;
  onSignInClose: () => void;
  onSignedIn: () => void;
  /** The verification dialog closed, verified or not. */
  onVerifyClose: () => void;
  onResetClose: () => void;
  onResetDone: () => void;
}

export function AccountDialogs(props: AccountDialogsProps) {
  return (
    <>
      {props.signInOpen && <AuthDialog onClose={props.onSignInClose} onSuccess={props.onSignedIn} />}
      {props.verifyToken !== null && (
        <VerifyEmailDialog
          email=""
          token={props.verifyToken}
          onClose={props.onVerifyClose}
          onSuccess={props.onVerifyClose}
        />
      )}
      {props.resetToken !== null && (
        <ResetPasswordDialog
          token={props.resetToken}
          onClose={props.onResetClose}
          onSuccess={props.onResetDone}
        />
      )}
    </>
  );
}
