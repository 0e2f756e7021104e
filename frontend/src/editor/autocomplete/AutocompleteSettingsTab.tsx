// SPDX-License-Identifier: MIT
// The settings of AI autocompletion as the settings window shows them: the mode, the context sources and
// the voice sample, each applied at once.

import { useTranslation } from "react-i18next";

import { useGroupedNumber } from "../counts/numberFormat";
import { AUTOCOMPLETE_MODES, useAutocompleteSettings, type AutocompleteMode } from "./autocompleteSettings";

const MODE_NOTES: Partial<Record<AutocompleteMode, string>> = {
  full: "settingsModal.autocomplete.fullWarning",
  agent: "settingsModal.autocomplete.agentHint",
};
const VOICE_SOURCES = ["voiceSourceBlog", "voiceSourceChapter", "voiceSourceSample"] as const;
const HOW_IT_WORKS = [
  "howTrigger",
  "howContext",
  "howStoryBible",
  "howBlueprint",
  "howVoice",
  "howYours",
] as const;

function wordCount(text: string): number {
  return text.split(/\s+/).filter((word) => word !== "").length;
}

function Switch({
  label,
  hint,
  checked,
  onChange,
}: {
  label: string;
  hint: string;
  checked: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <label className="flex items-start gap-3 rounded-md border p-3">
      <input
        type="checkbox"
        role="switch"
        className="mt-1"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>
        <span className="block text-sm font-medium">{label}</span>
        <span className="block text-xs text-muted-foreground">{hint}</span>
      </span>
    </label>
  );
}

export function AutocompleteSettingsTab() {
  const { t } = useTranslation();
  const grouped = useGroupedNumber();
  const settings = useAutocompleteSettings();
  const sample = settings.customVoicePrompt;
  return (
    <div className="space-y-6" data-autocomplete-settings>
      <div>
        <h3 className="text-lg font-semibold">{t("settingsModal.autocomplete.title")}</h3>
        <p className="text-sm text-muted-foreground">{t("settingsModal.autocomplete.description")}</p>
      </div>
      <fieldset className="space-y-2">
        <legend className="mb-2 text-sm font-semibold">{t("settingsModal.autocomplete.modeHeading")}</legend>
        {AUTOCOMPLETE_MODES.map((mode) => (
          <label
            key={mode}
            className={`flex cursor-pointer items-start gap-3 rounded-md border p-3 ${settings.mode === mode ? "border-primary bg-accent" : ""}`}
          >
            <input
              type="radio"
              name="autocomplete-mode"
              className="mt-1"
              value={mode}
              checked={settings.mode === mode}
              onChange={() => settings.setMode(mode)}
            />
            <span>
              <span className="block text-sm font-medium">
                {t(`settingsModal.autocomplete.modes.${mode}.label`)}
              </span>
              <span className="block text-xs text-muted-foreground">
                {t(`settingsModal.autocomplete.modes.${mode}.description`)}
              </span>
              {MODE_NOTES[mode] && <span className="mt-1 block text-xs">{t(MODE_NOTES[mode])}</span>}
            </span>
          </label>
        ))}
      </fieldset>
      {settings.mode !== "off" && (
        <>
          <section className="space-y-2">
            <h4 className="text-sm font-semibold">{t("settingsModal.autocomplete.contextHeading")}</h4>
            <p className="text-xs text-muted-foreground">
              {t("settingsModal.autocomplete.contextDescription")}
            </p>
            <Switch
              label={t("settingsModal.autocomplete.storyBible")}
              hint={t("settingsModal.autocomplete.storyBibleHint")}
              checked={settings.useStoryBible}
              onChange={settings.setUseStoryBible}
            />
            <Switch
              label={t("settingsModal.autocomplete.authorBlueprint")}
              hint={t("settingsModal.autocomplete.authorBlueprintHint")}
              checked={settings.useAuthorBlueprint}
              onChange={settings.setUseAuthorBlueprint}
            />
          </section>
          <section className="space-y-2">
            <h4 className="text-sm font-semibold">{t("settingsModal.autocomplete.voiceHeading")}</h4>
            <p className="text-xs text-muted-foreground">
              {t("settingsModal.autocomplete.voiceDescription")}
            </p>
            <ul className="list-disc pl-5 text-xs text-muted-foreground">
              {VOICE_SOURCES.map((key) => (
                <li key={key}>{t(`settingsModal.autocomplete.${key}`)}</li>
              ))}
            </ul>
            <textarea
              rows={8}
              className="w-full rounded-md border bg-background p-2 font-mono text-xs"
              aria-label={t("settingsModal.autocomplete.voiceHeading")}
              placeholder={t("settingsModal.autocomplete.voicePlaceholder")}
              value={sample}
              onChange={(event) => settings.setCustomVoicePrompt(event.target.value)}
            />
            <div className="flex items-center justify-between text-xs text-muted-foreground">
              <span data-voice-counts>
                {t("settingsModal.autocomplete.voiceCounts", {
                  characters: grouped(sample.length),
                  words: grouped(wordCount(sample)),
                })}
              </span>
              <button
                type="button"
                className="rounded border px-2 py-0.5"
                onClick={() => settings.setCustomVoicePrompt("")}
              >
                {t("settingsModal.autocomplete.clear")}
              </button>
            </div>
          </section>
        </>
      )}
      <section className="rounded-md border bg-muted/40 p-3">
        <h4 className="mb-1 text-sm font-semibold">{t("settingsModal.autocomplete.howHeading")}</h4>
        <ul className="list-disc pl-5 text-xs text-muted-foreground">
          {HOW_IT_WORKS.map((key) => (
            <li key={key}>{t(`settingsModal.autocomplete.${key}`)}</li>
          ))}
        </ul>
      </section>
    </div>
  );
}
