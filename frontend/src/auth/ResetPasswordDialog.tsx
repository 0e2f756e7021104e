// SPDX-License-Identifier: MIT
// The password-reset dialog opened from a reset link: sets the new password with the link's token.

import { useEffect, useEffectEvent, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";

import { authApi, serviceError } from "./authApi";
import { DialogCard, Field, Notice, primaryButton } from "./DialogCard";

const MIN_PASSWORD_LENGTH = 8;
const DONE_PAUSE_MS = 2000;

interface ResetPasswordDialogProps {
  token: string;
  onClose: () => void;
  /** The new password is set; the shell then opens the sign-in dialog. */
  onSuccess: () => void;
}

export function ResetPasswordDialog({ token, onClose, onSuccess }: ResetPasswordDialogProps) {
  const { t } = useTranslation();
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [resetting, setResetting] = useState(false);
  const [done, setDone] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const reportSuccess = useEffectEvent(() => onSuccess());
  useEffect(() => {
    if (!done) return;
    const timer = setTimeout(reportSuccess, DONE_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [done]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    if (password.length < MIN_PASSWORD_LENGTH) {
      setError(t("resetPassword.tooShort"));
      return;
    }
    if (password !== confirmation) {
      setError(t("resetPassword.mismatch"));
      return;
    }
    setResetting(true);
    try {
      await authApi.resetPassword(token, password);
      setDone(true);
    } catch (failure) {
      setError(serviceError(failure) ?? t("resetPassword.failed"));
    } finally {
      setResetting(false);
    }
  };

  return (
    <DialogCard
      name="reset-password"
      title={t("resetPassword.title")}
      subtitle={t("resetPassword.subtitle")}
      onClose={onClose}
      closeLabel={t("auth.close")}
    >
      {done ? (
        <div className="space-y-4">
          <Notice kind="success">{t("resetPassword.done")}</Notice>
          <button type="button" className={primaryButton} onClick={onSuccess}>
            {t("resetPassword.doneButton")}
          </button>
        </div>
      ) : (
        <form className="space-y-4" noValidate onSubmit={(event) => void submit(event)}>
          <Field
            id="reset-password"
            type="password"
            label={t("resetPassword.newPassword")}
            hint={t("resetPassword.newPasswordHint")}
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
          <Field
            id="reset-confirmation"
            type="password"
            label={t("resetPassword.confirmPassword")}
            value={confirmation}
            onChange={(event) => setConfirmation(event.target.value)}
          />
          {error && <Notice kind="error">{error}</Notice>}
          <button type="submit" className={primaryButton} disabled={resetting}>
            {resetting ? t("resetPassword.resetting") : t("resetPassword.submit")}
          </button>
        </form>
      )}
    </DialogCard>
  );
}
