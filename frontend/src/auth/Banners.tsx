// SPDX-License-Identifier: MIT
// The bars at the top of the project screen and the workspace: the session banner (impersonating or
// offline) and the guest banner.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { useAuth } from "./AuthContext";

export function SessionBanner() {
  const { t } = useTranslation();
  const { user, impersonation, isOffline, stopImpersonating } = useAuth();
  const [stopping, setStopping] = useState(false);

  if (impersonation) {
    const stop = async () => {
      setStopping(true);
      try {
        await stopImpersonating();
      } finally {
        setStopping(false);
      }
    };
    return (
      <div
        data-banner="impersonating"
        className="flex w-full items-center justify-center gap-4 bg-amber-500 px-4 py-2 text-sm font-medium text-amber-950"
      >
        <span>{t("auth.impersonating", { email: user?.email || user?.id || "" })}</span>
        <button
          type="button"
          className="rounded border border-amber-900/40 px-3 py-1 hover:bg-amber-400 disabled:opacity-50"
          disabled={stopping}
          onClick={() => void stop()}
        >
          {t("auth.stopImpersonating")}
        </button>
      </div>
    );
  }
  if (isOffline && user) {
    return (
      <div
        data-banner="offline"
        className="w-full bg-muted px-4 py-2 text-center text-sm text-muted-foreground"
      >
        {t("auth.offline")}
      </div>
    );
  }
  return null;
}

export function GuestBanner({ onCreateAccount }: { onCreateAccount: () => void }) {
  const { t } = useTranslation();
  return (
    <div
      data-banner="guest"
      className="flex w-full flex-wrap items-center justify-center gap-x-4 gap-y-1 bg-amber-100 px-4 py-2 text-sm text-amber-900"
    >
      <span className="font-medium">{t("guestBanner.title")}</span>
      <span>{t("guestBanner.limits")}</span>
      <button
        type="button"
        className="rounded bg-amber-600 px-3 py-1 font-medium text-white hover:bg-amber-700"
        onClick={onCreateAccount}
      >
        {t("guestBanner.createAccount")}
      </button>
    </div>
  );
}
