// SPDX-License-Identifier: MIT
// The AI behaviour tab: the writer's standing instruction, loaded from and saved to the service.

import { useCallback, useState } from "react";
import { useTranslation } from "react-i18next";

import { sessionToken } from "@/auth/session";
import { dialog } from "@/bridge";
import i18n from "@/i18n";

import { loadAiBehaviorPrompt, saveAiBehaviorPrompt } from "./aiBehavior";

const EXAMPLES = [
  "exampleCritical",
  "exampleGentle",
  "examplePlot",
  "exampleConcise",
  "exampleFriendly",
] as const;
const APPLIES_TO = [
  "appliesChat",
  "appliesDevEdit",
  "appliesLineEdit",
  "appliesCopyEdit",
  "appliesStoryBible",
  "appliesOther",
] as const;

export interface AiBehaviorPrompt {
  prompt: string;
  saving: boolean;
  setPrompt: (prompt: string) => void;
  /** Reads the stored instruction; a failure is only logged. */
  load: () => Promise<void>;
  save: () => Promise<void>;
}

/** The instruction's state, kept by the settings window while it is closed. */
export function useAiBehaviorPrompt(): AiBehaviorPrompt {
  const [prompt, setPrompt] = useState("");
  const [saving, setSaving] = useState(false);

  const load = useCallback(async () => {
    const token = sessionToken();
    if (!token) return;
    try {
      setPrompt(await loadAiBehaviorPrompt(token));
    } catch (error) {
      console.error("Failed to load AI behavior prompt:", error);
    }
  }, []);

  const save = async () => {
    const token = sessionToken();
    if (!token) {
      await dialog.message(i18n.t("settingsModal.aiBehavior.signInToSave"));
      return;
    }
    setSaving(true);
    try {
      await saveAiBehaviorPrompt(token, prompt);
      await dialog.message(i18n.t("settingsModal.aiBehavior.saved"));
    } catch (error) {
      console.error("Failed to save AI behavior prompt:", error);
      await dialog.message(i18n.t("settingsModal.aiBehavior.saveFailed"), { kind: "error" });
    } finally {
      setSaving(false);
    }
  };

  return { prompt, saving, setPrompt, load, save };
}

export function AiBehaviorTab({ behavior }: { behavior: AiBehaviorPrompt }) {
  const { t } = useTranslation();
  return (
    <div className="space-y-6" data-settings-tab="ai-behavior">
      <div>
        <h3 className="text-lg font-semibold">{t("settingsModal.aiBehavior.title")}</h3>
        <p className="text-sm text-muted-foreground">{t("settingsModal.aiBehavior.description")}</p>
      </div>
      <section className="rounded-md border bg-muted/40 p-3 text-sm">
        <h4 className="mb-1 font-semibold">{t("settingsModal.aiBehavior.examplesHeading")}</h4>
        <ul className="list-disc pl-5 text-muted-foreground">
          {EXAMPLES.map((key) => (
            <li key={key}>{t(`settingsModal.aiBehavior.${key}`)}</li>
          ))}
        </ul>
      </section>
      <div className="space-y-2">
        <textarea
          rows={8}
          className="w-full rounded-md border bg-background p-2 text-sm"
          aria-label={t("settingsModal.aiBehavior.title")}
          placeholder={t("settingsModal.aiBehavior.placeholder")}
          value={behavior.prompt}
          onChange={(event) => behavior.setPrompt(event.target.value)}
        />
        <div className="flex items-center justify-between text-sm">
          <span className="text-muted-foreground" data-prompt-count>
            {t("settingsModal.aiBehavior.characters", { count: behavior.prompt.length })}
          </span>
          <div className="flex gap-2">
            <button
              type="button"
              className="rounded-md border px-3 py-1 hover:bg-accent"
              onClick={() => behavior.setPrompt("")}
            >
              {t("settingsModal.aiBehavior.clear")}
            </button>
            <button
              type="button"
              className="rounded-md bg-primary px-3 py-1 text-primary-foreground disabled:opacity-50"
              disabled={behavior.saving}
              onClick={() => void behavior.save()}
            >
              {behavior.saving ? t("settingsModal.aiBehavior.saving") : t("settingsModal.aiBehavior.save")}
            </button>
          </div>
        </div>
      </div>
      <section className="rounded-md border p-3 text-sm">
        <h4 className="mb-1 font-semibold">{t("settingsModal.aiBehavior.appliesHeading")}</h4>
        <ul className="list-disc pl-5 text-muted-foreground">
          {APPLIES_TO.map((key) => (
            <li key={key}>{t(`settingsModal.aiBehavior.${key}`)}</li>
          ))}
        </ul>
      </section>
    </div>
  );
}
