// SPDX-License-Identifier: MIT
// The first screen before anyone has signed in or chosen guest mode.

import { BarChart3, FolderOpen, Sparkles } from "lucide-react";
import { useTranslation } from "react-i18next";

import { opener } from "@/bridge";

/** Address of the support mailbox that "Contact Support" writes to. */
export const SUPPORT_ADDRESS = "support@vorlith.app";

interface WelcomeScreenProps {
  onGetStarted: () => void;
  onContinueAsGuest: () => void;
}

const points = [
  { icon: FolderOpen, title: "home.organizeTitle", text: "home.organizeDescription" },
  { icon: Sparkles, title: "home.aiTitle", text: "home.aiDescription" },
  { icon: BarChart3, title: "home.progressTitle", text: "home.progressDescription" },
] as const;

function contactSupport(): void {
  const link = `mailto:${SUPPORT_ADDRESS}`;
  opener.openUrl(link).catch(() => {
    window.location.href = link;
  });
}

export function WelcomeScreen({ onGetStarted, onContinueAsGuest }: WelcomeScreenProps) {
  const { t } = useTranslation();
  return (
    <div
      className="relative flex h-full w-full items-center justify-center overflow-hidden bg-cover bg-center"
      style={{ backgroundImage: "url(/images/home-background.png)" }}
      data-screen="welcome"
    >
      <div className="absolute inset-0 bg-black/60" />
      <div className="relative z-10 flex w-full max-w-xl flex-col items-center gap-8 px-6">
        <h1 className="vorlith-fade-in text-5xl font-bold tracking-tight text-white">{t("home.title")}</h1>
        <section
          className="vorlith-fade-in w-full rounded-lg border bg-card/95 p-8 text-card-foreground shadow-2xl"
          style={{ animationDelay: "150ms" }}
        >
          <h2 className="text-2xl font-semibold">{t("home.writingSuite")}</h2>
          <p className="mt-1 text-sm text-muted-foreground">{t("home.writingSuiteDescription")}</p>
          <ul className="mt-6 space-y-4">
            {points.map(({ icon: Icon, title, text }) => (
              <li key={title} className="flex gap-3">
                <Icon className="mt-0.5 h-5 w-5 shrink-0 text-primary" aria-hidden />
                <div>
                  <div className="font-medium">{t(title)}</div>
                  <div className="text-sm text-muted-foreground">{t(text)}</div>
                </div>
              </li>
            ))}
          </ul>
          <div className="mt-8 flex flex-col gap-3">
            <button
              type="button"
              className="rounded-md bg-primary px-4 py-2.5 font-medium text-primary-foreground hover:opacity-90"
              onClick={onGetStarted}
            >
              {t("home.getStarted")}
            </button>
            <button
              type="button"
              className="rounded-md border bg-secondary px-4 py-2.5 text-secondary-foreground hover:opacity-90"
              onClick={onContinueAsGuest}
            >
              {t("home.continueAsGuest")}{" "}
              <span className="text-muted-foreground">{t("home.limitedFeatures")}</span>
            </button>
          </div>
        </section>
        <footer className="vorlith-fade-in text-sm text-white/70" style={{ animationDelay: "300ms" }}>
          {t("home.needHelp")}{" "}
          <button type="button" className="underline hover:text-white" onClick={contactSupport}>
            {t("home.contactSupport")}
          </button>
        </footer>
      </div>
    </div>
  );
}
