// SPDX-License-Identifier: MIT
// The top bar's choice of interface language and book language.

import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { saveLocalLanguage, switchLanguage } from "@/i18n";
import { Languages, languageByCode } from "@/i18n/languages";
import { useProjectStore } from "@/stores/projectStore";
import { useTranslationStore } from "@/stores/translationStore";

import { controlTitle, DISABLED_CONTROL } from "@/workspace/pendingControls";

type Tab = "app" | "book";

/**
 * Switches the interface language, keeps it as the local choice and, with a project open, in the project. A
 * failed switch is thrown and nothing is kept.
 */
export async function chooseAppLanguage(
  code: string,
  changeLanguage: (code: string) => Promise<unknown>,
): Promise<void> {
  await changeLanguage(code);
  saveLocalLanguage(code);
  const project = useProjectStore.getState().currentProject;
  if (project) {
    try {
      await CommandApi.setPreference(project.id, project.path, "app_language", code);
    } catch (error) {
      console.error("Failed to save language preference:", error);
    }
  }
}

/** `onTranslate` opens the translation tool for a language; without it untranslated ones are disabled. */
export function LanguageSwitcher({ onTranslate }: { onTranslate?: (code: string) => void }) {
  const { t, i18n } = useTranslation();
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<Tab>("app");
  const [failedLanguage, setFailedLanguage] = useState<string | null>(null);
  const panel = useRef<HTMLDivElement>(null);
  const bookLanguage = useTranslationStore((state) => state.activeBookLanguage);
  const progress = useTranslationStore((state) => state.translationProgress);
  const setBookLanguage = useTranslationStore((state) => state.setActiveBookLanguage);

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: MouseEvent) => {
      if (panel.current && !panel.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", closeOutside);
    return () => document.removeEventListener("mousedown", closeOutside);
  }, [open]);

  const current = languageByCode(i18n.language);
  const chaptersWord = t("sidebar.chapters").toLowerCase();

  const pickApp = (code: string) => {
    setOpen(false);
    setFailedLanguage(null);
    chooseAppLanguage(code, switchLanguage).catch((error: unknown) => {
      console.error("Failed to load the interface language:", error);
      setFailedLanguage(languageByCode(code)?.nativeName ?? code);
    });
  };

  const pickBook = (code: string) => {
    setOpen(false);
    const translated = code === "en" || (progress[code]?.length ?? 0) > 0;
    if (translated) setBookLanguage(code);
    else onTranslate?.(code);
  };

  return (
    <div className="relative" ref={panel}>
      <button
        type="button"
        title={t("languageSwitcher.switchLanguage")}
        className="flex items-center gap-1 rounded-md px-2 py-1 hover:bg-accent"
        onClick={() => {
          setFailedLanguage(null);
          setOpen((value) => !value);
        }}
      >
        <span className="text-lg leading-none">{current?.flag ?? "🇬🇧"}</span>
        {bookLanguage !== "en" && (
          <span className="rounded bg-primary px-1 text-[10px] font-semibold text-primary-foreground">
            {bookLanguage.toUpperCase()}
          </span>
        )}
      </button>
      {failedLanguage !== null && (
        <p
          role="alert"
          className="absolute left-0 top-full z-50 mt-1 whitespace-nowrap rounded-md border bg-popover px-3 py-2 text-sm text-destructive shadow-lg"
        >
          {t("languageSwitcher.loadFailed", { language: failedLanguage })}
        </p>
      )}
      {open && (
        <div className="absolute left-0 top-full z-50 mt-1 min-w-[280px] rounded-lg border bg-popover p-2 text-popover-foreground shadow-lg">
          <div className="mb-2 flex gap-1" role="tablist">
            {(["app", "book"] as const).map((id) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={tab === id}
                className={`flex-1 rounded-md px-2 py-1 text-sm ${tab === id ? "bg-primary text-primary-foreground" : "hover:bg-accent"}`}
                onClick={() => setTab(id)}
              >
                {t(id === "app" ? "languageSwitcher.appLanguage" : "languageSwitcher.bookLanguage")}
              </button>
            ))}
          </div>
          <ul className="max-h-[320px] overflow-y-auto">
            {tab === "app"
              ? Languages.map((language) => (
                  <li key={language.code}>
                    <button
                      type="button"
                      className={`flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent ${language.code === i18n.language ? "bg-secondary font-medium" : ""}`}
                      onClick={() => pickApp(language.code)}
                    >
                      <span>{language.flag}</span>
                      <span className="flex-1">{language.nativeName}</span>
                      <span className="text-xs text-muted-foreground">{language.name}</span>
                      {language.code === i18n.language && (
                        <span className="h-2 w-2 rounded-full bg-primary" />
                      )}
                    </button>
                  </li>
                ))
              : [
                  { code: "en", flag: "🇬🇧", nativeName: t("languageSwitcher.original"), name: "" },
                  ...Languages.slice(1),
                ].map((language) => {
                  const count = progress[language.code]?.length ?? 0;
                  const original = language.code === "en";
                  const dimmed = !original && count === 0;
                  const pending = dimmed && !onTranslate;
                  return (
                    <li key={language.code}>
                      <button
                        type="button"
                        disabled={pending}
                        title={pending ? controlTitle(t("languageSwitcher.translateNow"), false) : undefined}
                        className={`flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent ${DISABLED_CONTROL} ${dimmed ? "opacity-60" : ""} ${language.code === bookLanguage ? "bg-secondary font-medium" : ""}`}
                        onClick={() => pickBook(language.code)}
                      >
                        <span>{language.flag}</span>
                        <span className="flex flex-1 flex-col">
                          <span>{language.nativeName}</span>
                          <span className="text-xs text-muted-foreground">
                            {original
                              ? t("languageSwitcher.english")
                              : dimmed
                                ? t("languageSwitcher.notTranslatedYet")
                                : `${count} ${chaptersWord}`}
                          </span>
                        </span>
                        {!original && (
                          <span className="text-xs text-muted-foreground">
                            {dimmed ? t("languageSwitcher.translateNow") : count}
                          </span>
                        )}
                      </button>
                    </li>
                  );
                })}
          </ul>
        </div>
      )}
    </div>
  );
}
