// SPDX-License-Identifier: MIT
// The e-mail verification dialog: a link token, a 6-digit code or, while it waits with the password known,
// polling the service until the address is verified, then signing in by itself.

import { Loader2 } from "lucide-react";
import { useEffect, useEffectEvent, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { useAuth } from "./AuthContext";
import { authApi, failureText, serviceError } from "./authApi";
import { DialogCard, Field, linkButton, Notice, primaryButton, secondaryButton } from "./DialogCard";

export const VERIFY_POLL_FIRST_MS = 5000;
export const VERIFY_POLL_EVERY_MS = 5000;
export const VERIFY_POLL_AFTER_FAILURE_MS = 10_000;
export const VERIFY_POLL_LIMIT_MS = 30 * 60 * 1000;
const SIGNED_IN_PAUSE_MS = 800;
const VERIFIED_PAUSE_MS = 2000;
const CODE_LENGTH = 6;

interface VerifyEmailDialogProps {
  email: string;
  password?: string;
  /** The verification link's token, when the dialog was opened from the link. */
  token?: string | null;
  onClose: () => void;
  onSuccess: () => void;
}

type Status =
  | { kind: "idle" }
  | { kind: "signingIn" }
  | { kind: "success"; text: string }
  | { kind: "error"; text: string };

export function VerifyEmailDialog({ email, password, token, onClose, onSuccess }: VerifyEmailDialogProps) {
  const { t } = useTranslation();
  const { login } = useAuth();
  const [status, setStatus] = useState<Status>({ kind: "idle" });
  const [isVerified, setVerified] = useState(false);
  const [stillWaiting, setStillWaiting] = useState(false);
  const [codeOpen, setCodeOpen] = useState(false);
  const [code, setCode] = useState("");
  const [sendingCode, setSendingCode] = useState(false);
  const [resending, setResending] = useState(false);
  const [resendNote, setResendNote] = useState<Status>({ kind: "idle" });

  const signInStarted = useRef(false);
  const pauses = useRef<ReturnType<typeof setTimeout>[]>([]);
  useEffect(() => () => pauses.current.forEach(clearTimeout), []);

  /** Verified: sign in with the known password (once), else report success after a pause. */
  const afterVerified = async () => {
    if (!password) {
      pauses.current.push(setTimeout(onSuccess, VERIFIED_PAUSE_MS));
      return;
    }
    if (signInStarted.current) return;
    signInStarted.current = true;
    setStatus({ kind: "signingIn" });
    try {
      await login(email, password);
      setStatus({ kind: "success", text: t("emailVerification.signedIn") });
      pauses.current.push(setTimeout(onSuccess, SIGNED_IN_PAUSE_MS));
    } catch (failure) {
      setStatus({ kind: "error", text: failureText(failure, t("emailVerification.autoSignInFailed")) });
    }
  };
  const afterVerifiedInEffect = useEffectEvent(afterVerified);

  /** A verification the service confirmed for a link token or a code. */
  const confirmed = () => {
    setStatus({ kind: "success", text: t("emailVerification.verified") });
    setVerified(true);
    void afterVerified();
  };

  const failLink = useEffectEvent((failure: unknown) =>
    setStatus({ kind: "error", text: serviceError(failure) ?? t("emailVerification.failed") }),
  );
  const confirmLink = useEffectEvent(confirmed);
  useEffect(() => {
    if (!token) return;
    authApi.verifyEmail(token).then(confirmLink, failLink);
  }, [token]);

  // Waiting with the password known: poll until verified, for at most 30 minutes.
  useEffect(() => {
    if (token || isVerified || !email || !password) return;
    const deadline = Date.now() + VERIFY_POLL_LIMIT_MS;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout>;
    const poll = async () => {
      if (Date.now() >= deadline) {
        setStillWaiting(true);
        return;
      }
      let next = VERIFY_POLL_EVERY_MS;
      try {
        const answer = await authApi.verificationStatus(email);
        if (answer.verified === true) {
          if (!stopped) {
            setVerified(true);
            void afterVerifiedInEffect();
          }
          return;
        }
      } catch {
        next = VERIFY_POLL_AFTER_FAILURE_MS;
      }
      if (!stopped) timer = setTimeout(() => void poll(), next);
    };
    timer = setTimeout(() => void poll(), VERIFY_POLL_FIRST_MS);
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [token, isVerified, email, password]);

  const submitCode = async () => {
    if (!new RegExp(`^\\d{${CODE_LENGTH}}$`).test(code)) {
      setStatus({ kind: "error", text: t("emailVerification.invalidCode") });
      return;
    }
    setSendingCode(true);
    try {
      await authApi.verifyEmailCode(email, code);
      confirmed();
    } catch (failure) {
      setStatus({ kind: "error", text: serviceError(failure) ?? t("emailVerification.invalidCode") });
    } finally {
      setSendingCode(false);
    }
  };

  const resend = async () => {
    setResending(true);
    try {
      await authApi.resendVerification(email);
      setResendNote({ kind: "success", text: t("emailVerification.resent") });
    } catch (failure) {
      setResendNote({ kind: "error", text: serviceError(failure) ?? t("emailVerification.resendFailed") });
    } finally {
      setResending(false);
    }
  };

  return (
    <DialogCard name="verify-email" title={t("emailVerification.title")}>
      <div className="space-y-4 text-sm">
        <div>
          <p className="text-gray-600">{t("emailVerification.sentTo")}</p>
          <p className="font-medium">{email}</p>
        </div>
        <p className="text-gray-600">
          {password ? t("emailVerification.instructionsWithPassword") : t("emailVerification.instructions")}
        </p>
        {status.kind === "signingIn" && (
          <p role="status" className="flex items-center gap-2 text-blue-700">
            <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
            {t("emailVerification.signingIn")}
          </p>
        )}
        {(status.kind === "success" || status.kind === "error") && (
          <Notice kind={status.kind}>{status.text}</Notice>
        )}
        {stillWaiting && <Notice kind="error">{t("emailVerification.stillWaiting")}</Notice>}

        <button type="button" className={linkButton} onClick={() => setCodeOpen((open) => !open)}>
          {codeOpen ? t("emailVerification.hideCode") : t("emailVerification.useCode")}
        </button>
        {codeOpen && (
          <div className="space-y-2">
            <Field
              id="verify-code"
              label={t("emailVerification.codeHint")}
              inputMode="numeric"
              autoComplete="one-time-code"
              placeholder={t("emailVerification.codePlaceholder")}
              value={code}
              onChange={(event) => setCode(event.target.value.replace(/\D/g, "").slice(0, CODE_LENGTH))}
            />
            <button
              type="button"
              className={primaryButton}
              disabled={sendingCode || code.length !== CODE_LENGTH}
              onClick={() => void submitCode()}
            >
              {sendingCode ? t("emailVerification.verifying") : t("emailVerification.verifyCode")}
            </button>
          </div>
        )}

        {resendNote.kind !== "idle" && resendNote.kind !== "signingIn" && (
          <Notice kind={resendNote.kind}>{resendNote.text}</Notice>
        )}
        <button type="button" className={secondaryButton} disabled={resending} onClick={() => void resend()}>
          {resending ? t("emailVerification.sending") : t("emailVerification.resend")}
        </button>
        <button type="button" className={secondaryButton} onClick={onClose}>
          {t("emailVerification.close")}
        </button>
      </div>
    </DialogCard>
  );
}
