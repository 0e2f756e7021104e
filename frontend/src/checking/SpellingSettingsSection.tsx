// SPDX-License-Identifier: MIT
// The settings window's spelling block: the checker's choices for the open project, the rules turned off
// and the personal dictionary with its import and export.

import { X } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import {
  usePreferencesStore,
  type GrammarConfidence,
  type PreferencesState,
} from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import { isEnglishLocale } from "./grammarWords";
import { PersonalDictionary } from "./personalDictionary";

const SENSITIVITIES: { value: GrammarConfidence; key: string }[] = [
  { value: "high", key: "spellingSettings.sensitivityHigh" },
  { value: "medium", key: "spellingSettings.sensitivityMedium" },
  { value: "low", key: "spellingSettings.sensitivityLow" },
];

type SwitchSetter = "setSpellCheckItalics" | "setAdvancedGrammarEnabled" | "setGrammarInDialogue";
type SwitchField = "spellCheckItalics" | "advancedGrammarEnabled" | "grammarInDialogue";

function Row({ label, hint, children }: { label: string; hint: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div>
        <div className="font-medium">{label}</div>
        <div className="text-sm text-muted-foreground">{hint}</div>
      </div>
      {children}
    </div>
  );
}

/** Stores a preference and changes it once stored; a failed write leaves it as it was. */
function usePreferenceSaver() {
  const project = useProjectStore((state) => state.currentProject);
  return {
    project,
    save: <V,>(setter: (id: string | null, path: string, value: V) => Promise<void>, value: V) => {
      if (!project) return;
      setter(project.id, project.path, value).catch((error: unknown) =>
        console.error("Failed to save the spelling setting:", error),
      );
    },
  };
}

function Switch(props: { field: SwitchField; setter: SwitchSetter; label: string; hint: string }) {
  const checked = usePreferencesStore((state) => state[props.field]);
  const setter = usePreferencesStore((state) => state[props.setter] as PreferencesState[SwitchSetter]);
  const { project, save } = usePreferenceSaver();
  return (
    <Row label={props.label} hint={props.hint}>
      <input
        type="checkbox"
        role="switch"
        aria-label={props.label}
        checked={checked}
        disabled={!project}
        onChange={(event) => save(setter, event.target.checked)}
      />
    </Row>
  );
}

function Sensitivity() {
  const { t } = useTranslation();
  const value = usePreferencesStore((state) => state.grammarMinConfidence);
  const setter = usePreferencesStore((state) => state.setGrammarMinConfidence);
  const { project, save } = usePreferenceSaver();
  return (
    <Row label={t("spellingSettings.sensitivity")} hint={t("spellingSettings.sensitivityHint")}>
      <select
        aria-label={t("spellingSettings.sensitivity")}
        className="rounded-md border bg-background px-2 py-1 text-sm"
        value={value}
        disabled={!project}
        onChange={(event) => save(setter, event.target.value as GrammarConfidence)}
      >
        {SENSITIVITIES.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {t(choice.key)}
          </option>
        ))}
      </select>
    </Row>
  );
}

function RulesTurnedOff() {
  const { t } = useTranslation();
  const rules = usePreferencesStore((state) => state.ignoredGrammarRules);
  const setter = usePreferencesStore((state) => state.setIgnoredGrammarRules);
  const project = useProjectStore((state) => state.currentProject);
  if (rules.length === 0) return null;
  const turnOn = (rule: string) => {
    setter(
      project?.id ?? null,
      project?.path ?? "",
      rules.filter((other) => other !== rule),
    ).catch((error: unknown) => console.error("Failed to save ignored grammar rules:", error));
  };
  return (
    <div data-testid="rules-turned-off">
      <div className="text-sm font-medium">{t("spellingSettings.rulesOff")}</div>
      <div className="mt-1 flex flex-wrap gap-1">
        {rules.map((rule) => (
          <button
            key={rule}
            type="button"
            className="rounded-full border px-2 py-0.5 text-xs hover:bg-accent"
            title={t("spellingSettings.turnRuleOn")}
            onClick={() => turnOn(rule)}
          >
            {rule}
          </button>
        ))}
      </div>
    </div>
  );
}

/** The personal dictionary of the open project (or "default") and locale, read again after each change. */
function useDictionaryWords(projectId: string | null, locale: string) {
  const [revision, setRevision] = useState(0);
  // The revision stands for the stored words, which are read afresh after each change.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const words = useMemo(() => PersonalDictionary.list(projectId, locale), [projectId, locale, revision]);
  return { words, reload: () => setRevision((value) => value + 1) };
}

function PersonalDictionaryRows() {
  const { t } = useTranslation();
  const projectId = useProjectStore((state) => state.currentProject?.id ?? null);
  const locale = usePreferencesStore((state) => state.locale);
  const { words, reload } = useDictionaryWords(projectId, locale);
  const [input, setInput] = useState("");
  const [status, setStatus] = useState<string | null>(null);
  const filterName = t("spellingSettings.dictionaryFiles");

  const add = () => {
    PersonalDictionary.add(input.trim(), projectId, locale);
    setInput("");
    reload();
  };
  const remove = (word: string) => {
    PersonalDictionary.remove(word, projectId, locale);
    reload();
  };
  const importFile = async () => {
    try {
      const count = await PersonalDictionary.importFile(projectId, locale, filterName);
      if (count === null) return;
      setStatus(t("spellingSettings.imported", { count }));
      reload();
    } catch (error) {
      console.error("Dictionary import failed:", error);
      setStatus(t("spellingSettings.importFailed"));
    }
  };
  const exportFile = async () => {
    try {
      const count = await PersonalDictionary.exportFile(projectId, locale, filterName);
      if (count !== null) setStatus(t("spellingSettings.exported", { count }));
    } catch (error) {
      console.error("Dictionary export failed:", error);
      setStatus(t("spellingSettings.exportFailed"));
    }
  };

  const button = "rounded-md border px-2 py-1 text-sm hover:bg-accent disabled:opacity-50";
  return (
    <div className="space-y-2" data-testid="personal-dictionary">
      <Row
        label={t("spellingSettings.dictionary")}
        hint={t("spellingSettings.dictionaryHint", { count: words.length })}
      >
        <div className="flex shrink-0 gap-2">
          <button type="button" className={button} onClick={() => void importFile()}>
            {t("spellingSettings.import")}
          </button>
          <button
            type="button"
            className={button}
            disabled={words.length === 0}
            onClick={() => void exportFile()}
          >
            {t("spellingSettings.export")}
          </button>
        </div>
      </Row>
      <form
        className="flex gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          if (input.trim() !== "") add();
        }}
      >
        <input
          className="flex-1 rounded-md border bg-background px-2 py-1 text-sm"
          value={input}
          placeholder={t("spellingSettings.addPlaceholder")}
          onChange={(event) => setInput(event.target.value)}
        />
        <button type="submit" className={button} disabled={input.trim() === ""}>
          {t("spellingSettings.add")}
        </button>
      </form>
      <ul className="flex max-h-[160px] flex-wrap gap-1 overflow-y-auto">
        {words.map((word) => (
          <li key={word} className="flex items-center gap-1 rounded-full border px-2 py-0.5 text-xs">
            {word}
            <button
              type="button"
              aria-label={t("spellingSettings.remove", { word })}
              onClick={() => remove(word)}
            >
              <X className="h-3 w-3" />
            </button>
          </li>
        ))}
      </ul>
      {status && (
        <p className="text-sm text-muted-foreground" role="status">
          {status}
        </p>
      )}
    </div>
  );
}

/** Shown while spelling or grammar checking is on. */
export function SpellingSettingsSection() {
  const { t } = useTranslation();
  const checking = usePreferencesStore((state) => state.spellCheckEnabled || state.grammarCheckEnabled);
  const locale = usePreferencesStore((state) => state.locale);
  if (!checking) return null;
  return (
    <section className="space-y-4" data-testid="spelling-settings">
      <Switch
        field="spellCheckItalics"
        setter="setSpellCheckItalics"
        label={t("spellingSettings.italics")}
        hint={t("spellingSettings.italicsHint")}
      />
      {isEnglishLocale(locale) && (
        <Switch
          field="advancedGrammarEnabled"
          setter="setAdvancedGrammarEnabled"
          label={t("spellingSettings.advanced")}
          hint={t("spellingSettings.advancedHint")}
        />
      )}
      <Switch
        field="grammarInDialogue"
        setter="setGrammarInDialogue"
        label={t("spellingSettings.dialogue")}
        hint={t("spellingSettings.dialogueHint")}
      />
      <Sensitivity />
      <RulesTurnedOff />
      <PersonalDictionaryRows />
    </section>
  );
}
