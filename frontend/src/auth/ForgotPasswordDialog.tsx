// SPDX-License-Identifier: MIT
// The forgotten-password dialog: asks the service to mail a reset link.

import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";

import { authApi, serviceError } from "./authApi";
import { DialogCard, Field, Notice, primaryButton, secondaryButton } from "./DialogCard";

export function ForgotPasswordDialog({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const [email, setEmail] = useState("");
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    if (email.trim() === "") {
      setError(t("forgotPassword.emailRequired"));
      return;
    }
    setSending(true);
    try {
      await authApi.requestPasswordReset(email);
      setSent(true);
    } catch (failure) {
      setError(serviceError(failure) ?? t("forgotPassword.failed"));
    } finally {
      setSending(false);
    }
  };

  return (
    <DialogCard
      name="forgot-password"
      title={t("forgotPassword.title")}
      subtitle={t("forgotPassword.subtitle")}
    >
      {sent ? (
        <div className="space-y-4">
          <Notice kind="success">{t("forgotPassword.sent")}</Notice>
          <p className="text-sm text-gray-600">{t("forgotPassword.checkEmail")}</p>
          <button type="button" className={primaryButton} onClick={onClose}>
            {t("forgotPassword.done")}
          </button>
        </div>
      ) : (
        <form className="space-y-4" noValidate onSubmit={(event) => void submit(event)}>
          <Field
            id="forgot-email"
            type="email"
            label={t("forgotPassword.email")}
            placeholder={t("forgotPassword.emailPlaceholder")}
            value={email}
            onChange={(event) => setEmail(event.target.value)}
          />
          {error && <Notice kind="error">{error}</Notice>}
          <button type="submit" className={primaryButton} disabled={sending}>
            {sending ? t("forgotPassword.sending") : t("forgotPassword.send")}
          </button>
          <button type="button" className={secondaryButton} onClick={onClose}>
            {t("forgotPassword.cancel")}
          </button>
        </form>
      )}
    </DialogCard>
  );
}
