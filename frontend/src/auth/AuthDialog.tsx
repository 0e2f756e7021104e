// SPDX-License-Identifier: MIT
// The sign-in dialog: e-mail and password or Google, and account creation with the desktop's security
// check in the system browser; it hands over to the verification and forgotten-password dialogs.

import { useEffect, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";

import { hasBridge } from "@/bridge";

import { useAuth } from "./AuthContext";
import { authApi, failureText } from "./authApi";
import { AuthMessage } from "./authController";
import { DialogCard, Field, linkButton, Notice, primaryButton, secondaryButton } from "./DialogCard";
import { ForgotPasswordDialog } from "./ForgotPasswordDialog";
import { VerifyEmailDialog } from "./VerifyEmailDialog";

type Mode = "signIn" | "signUp";

/** Whether sign-up needs the security check, or that the check cannot be offered. */
type SignupCheck = "loading" | "unavailable" | { required: boolean };

const MIN_PASSWORD_LENGTH = 8;

/**
 * Reads the signup-config answer. The desktop passes a required check in the system browser; without the
 * desktop bridge there is no way to offer it here, so a required check is unavailable.
 */
export function readSignupCheck(answer: unknown): SignupCheck {
  if (typeof answer !== "object" || answer === null) return "unavailable";
  const { required, siteKey } = answer as { required?: unknown; siteKey?: unknown };
  if (typeof required !== "boolean") return "unavailable";
  if (!required) return { required: false };
  const hasSiteKey = typeof siteKey === "string" && siteKey !== "";
  return hasSiteKey && hasBridge() ? { required: true } : "unavailable";
}

interface AuthDialogProps {
  onClose: () => void;
  /** A successful sign-in, also one reached through the verification dialog. */
  onSuccess: () => void;
}

const benefits = ["auth.benefitAi", "auth.benefitSync", "auth.benefitBackups", "auth.benefitWorld"] as const;

export function AuthDialog({ onClose, onSuccess }: AuthDialogProps) {
  const { t } = useTranslation();
  const { login, googleLogin, register } = useAuth();
  const [mode, setMode] = useState<Mode>("signIn");
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [working, setWorking] = useState(false);
  const [googleWorking, setGoogleWorking] = useState(false);
  const [signupCheck, setSignupCheck] = useState<SignupCheck>("loading");
  const [forgotOpen, setForgotOpen] = useState(false);
  const [verifying, setVerifying] = useState<{ email: string; password: string } | null>(null);

  useEffect(() => {
    if (mode !== "signUp") return;
    let current = true;
    authApi
      .signupConfig()
      .then((answer) => current && setSignupCheck(readSignupCheck(answer)))
      .catch(() => current && setSignupCheck("unavailable"));
    return () => {
      current = false;
    };
  }, [mode]);

  if (verifying) {
    return (
      <VerifyEmailDialog
        email={verifying.email}
        password={verifying.password}
        onClose={onClose}
        onSuccess={onSuccess}
      />
    );
  }
  if (forgotOpen) {
    return <ForgotPasswordDialog onClose={() => setForgotOpen(false)} />;
  }

  const signingUp = mode === "signUp";

  const showFailure = (failure: unknown) => {
    const text = failureText(failure, AuthMessage.authenticationFailed);
    setError(text);
    if (/verify your email/i.test(text)) setVerifying({ email, password });
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    setWorking(true);
    try {
      if (signingUp) {
        const needsDesktopProof = typeof signupCheck === "object" && signupCheck.required;
        await register({ email, password, name, needsDesktopProof });
        setVerifying({ email, password });
      } else {
        await login(email, password);
        onSuccess();
      }
    } catch (failure) {
      if (failure instanceof Error && failure.message === AuthMessage.verificationRequired) {
        setVerifying({ email, password });
      } else {
        showFailure(failure);
      }
    } finally {
      setWorking(false);
    }
  };

  const signInWithGoogle = async () => {
    setError(null);
    setGoogleWorking(true);
    try {
      await googleLogin();
      onSuccess();
    } catch (failure) {
      showFailure(failure);
    } finally {
      setGoogleWorking(false);
    }
  };

  const switchMode = () => {
    setMode(signingUp ? "signIn" : "signUp");
    setSignupCheck("loading");
    setError(null);
  };

  const checkUnavailable = signingUp && signupCheck === "unavailable";
  const submitDisabled = working || googleWorking || (signingUp && typeof signupCheck !== "object");

  return (
    <DialogCard
      name="sign-in"
      onClose={onClose}
      closeLabel={t("auth.close")}
      title={signingUp ? t("auth.createAccount") : t("auth.welcomeBack")}
      subtitle={signingUp ? t("auth.signUpSubtitle") : t("auth.signInSubtitle")}
    >
      <form className="space-y-4" onSubmit={(event) => void submit(event)}>
        {signingUp && (
          <Field
            id="auth-name"
            label={t("auth.name")}
            placeholder={t("auth.namePlaceholder")}
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        )}
        <Field
          id="auth-email"
          type="email"
          required
          label={t("auth.email")}
          placeholder={t("auth.emailPlaceholder")}
          value={email}
          onChange={(event) => setEmail(event.target.value)}
        />
        <Field
          id="auth-password"
          type="password"
          required
          minLength={MIN_PASSWORD_LENGTH}
          label={t("auth.password")}
          placeholder={t("auth.passwordPlaceholder")}
          hint={signingUp ? t("auth.passwordHint") : undefined}
          value={password}
          onChange={(event) => setPassword(event.target.value)}
          after={
            signingUp ? undefined : (
              <button type="button" className={linkButton} onClick={() => setForgotOpen(true)}>
                {t("auth.forgotPassword")}
              </button>
            )
          }
        />
        {checkUnavailable && <Notice kind="error">{t("auth.securityCheckUnavailable")}</Notice>}
        {error && <Notice kind="error">{error}</Notice>}
        <button type="submit" className={primaryButton} disabled={submitDisabled}>
          {working ? t("auth.pleaseWait") : signingUp ? t("auth.createAccount") : t("auth.signIn")}
        </button>
      </form>

      <div className="my-4 flex items-center gap-3 text-xs text-gray-500">
        <span className="h-px flex-1 bg-gray-200" />
        {t("auth.orContinueWith")}
        <span className="h-px flex-1 bg-gray-200" />
      </div>
      <button
        type="button"
        className={secondaryButton}
        disabled={working || googleWorking}
        onClick={() => void signInWithGoogle()}
      >
        {googleWorking ? t("auth.pleaseWait") : t("auth.continueWithGoogle")}
      </button>

      <p className="mt-4 text-center text-sm text-gray-600">
        {signingUp ? t("auth.haveAccount") : t("auth.noAccount")}{" "}
        <button type="button" className={linkButton} onClick={switchMode}>
          {signingUp ? t("auth.signInLink") : t("auth.signUpLink")}
        </button>
      </p>

      {signingUp && (
        <div className="mt-4 rounded-md bg-gray-50 p-3 text-sm">
          <p className="font-medium">{t("auth.benefitsTitle")}</p>
          <ul className="mt-1 list-inside list-disc text-gray-600">
            {benefits.map((key) => (
              <li key={key}>{t(key)}</li>
            ))}
          </ul>
        </div>
      )}
    </DialogCard>
  );
}
