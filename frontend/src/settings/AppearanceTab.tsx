// SPDX-License-Identifier: MIT
// The appearance tab: the themes as cards drawn from their preview colours, and the open project's writing
// layout.

import { Check } from "lucide-react";
import { useState, type InputHTMLAttributes } from "react";
import { useTranslation } from "react-i18next";

import { preferenceReaders, usePreferencesStore, type Preferences } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";
import { useThemeStore } from "@/stores/themeStore";
import { Themes, type ThemeDefinition } from "@/stores/themes";

import { SettingRow, SettingsSection, SwitchRow } from "./SettingRows";

const TIPS = ["tipTextured", "tipDark", "tipAmber", "tipPersist"] as const;

/** The theme in small: a panel, a sidebar strip with a square and two bars, three lines of falling length. */
function ThemeMiniature({ colors }: { colors: ThemeDefinition["previewColors"] }) {
  return (
    <div
      className="flex h-16 overflow-hidden rounded"
      style={{ background: colors.background }}
      aria-hidden
      data-theme-miniature
    >
      <div className="flex w-1/4 flex-col gap-1 p-1" style={{ background: colors.secondary }}>
        <div className="h-2 w-2 rounded-sm" style={{ background: colors.primary }} />
        <div className="h-1 w-full rounded" style={{ background: colors.foreground, opacity: 0.5 }} />
        <div className="h-1 w-3/4 rounded" style={{ background: colors.foreground, opacity: 0.5 }} />
      </div>
      <div className="flex flex-1 flex-col gap-1.5 p-2">
        {[
          ["100%", 0.8],
          ["80%", 0.6],
          ["60%", 0.4],
        ].map(([width, opacity]) => (
          <div
            key={width}
            className="h-1.5 rounded"
            style={{ width, background: colors.foreground, opacity: Number(opacity) }}
          />
        ))}
      </div>
    </div>
  );
}

function ThemeCard({ theme, current }: { theme: ThemeDefinition; current: boolean }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      data-theme-id={theme.id}
      aria-pressed={current}
      className={`rounded-lg border p-2 text-left hover:shadow-md ${current ? "border-primary ring-2 ring-primary" : ""}`}
      onClick={() => useThemeStore.getState().setTheme(theme.id)}
    >
      <div className="relative">
        <ThemeMiniature colors={theme.previewColors} />
        {current && (
          <Check
            className="absolute bottom-1 right-1 h-5 w-5 rounded-full bg-primary p-1 text-primary-foreground shadow"
            aria-label={t("settings.currentTheme")}
            data-current-theme-tick
          />
        )}
      </div>
      <div className="mt-2 flex items-center gap-2 text-sm font-medium">
        {theme.name}
        {theme.hasTexture && (
          <span className="rounded bg-muted px-1 text-[10px] uppercase">{t("settings.textured")}</span>
        )}
      </div>
      <div className="text-xs text-muted-foreground">{theme.description}</div>
    </button>
  );
}

function ThemeGrid({ title, category }: { title: string; category: ThemeDefinition["category"] }) {
  const currentTheme = useThemeStore((state) => state.currentTheme);
  return (
    <div>
      <h4 className="mb-2 text-sm font-semibold">{title}</h4>
      <div className="grid grid-cols-3 gap-3">
        {Themes.filter((theme) => theme.category === category).map((theme) => (
          <ThemeCard key={theme.id} theme={theme} current={theme.id === currentTheme} />
        ))}
      </div>
    </div>
  );
}

type Setter<V> = (id: string | null, path: string, value: V) => Promise<void>;

/** Calls the store's setter for the open project; without one nothing changes. */
function useProjectSetter<V>(setter: Setter<V>): (value: V) => void {
  const project = useProjectStore((state) => state.currentProject);
  return (value) => {
    // The store logs what it has to; a refused write leaves the field as it was.
    if (project) setter(project.id, project.path, value).catch(() => undefined);
  };
}

/** A text field that applies its text once it reads as a value the preference accepts. */
function PreferenceField<K extends "editorFontSize" | "editorMeasureWidth" | "dailyGoalWords">(props: {
  field: K;
  label: string;
  setter: Setter<Preferences[K]>;
  input: InputHTMLAttributes<HTMLInputElement>;
}) {
  const value = usePreferencesStore((state) => state[props.field]);
  const project = useProjectStore((state) => state.currentProject);
  const apply = useProjectSetter(props.setter);
  // The text typed stays shown until the stored value changes.
  const [draft, setDraft] = useState({ text: String(value), typedOver: value });
  const shown = draft.typedOver === value ? draft.text : String(value);
  const change = (text: string) => {
    setDraft({ text, typedOver: value });
    const accepted = preferenceReaders[props.field](text.trim());
    if (accepted !== undefined && accepted !== value) apply(accepted);
  };
  return (
    <SettingRow label={props.label}>
      <input
        {...props.input}
        aria-label={props.label}
        className="w-28 rounded-md border bg-background px-2 py-1 text-sm"
        value={shown}
        disabled={!project}
        onChange={(event) => change(event.target.value)}
      />
    </SettingRow>
  );
}

function WritingLayout() {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const store = usePreferencesStore();
  const setTypewriter = useProjectSetter(store.setTypewriterScroll);
  const setIndent = useProjectSetter(store.setManuscriptIndent);
  return (
    <SettingsSection title={t("settings.layoutHeading")}>
      {!project && <p className="text-sm text-muted-foreground">{t("settings.needsProject")}</p>}
      <SwitchRow
        label={t("settings.typewriter")}
        hint={t("settings.typewriterHint")}
        checked={store.typewriterScrollEnabled}
        disabled={!project}
        onChange={setTypewriter}
      />
      <SwitchRow
        label={t("settings.manuscriptIndent")}
        hint={t("settings.manuscriptIndentHint")}
        checked={store.manuscriptIndent}
        disabled={!project}
        onChange={setIndent}
      />
      <PreferenceField
        field="editorFontSize"
        label={t("settings.fontSize")}
        setter={store.setEditorFontSize}
        input={{ type: "number", min: 12, max: 28 }}
      />
      <PreferenceField
        field="editorMeasureWidth"
        label={t("settings.columnWidth")}
        setter={store.setEditorMeasureWidth}
        input={{ type: "text", placeholder: "65ch" }}
      />
      <PreferenceField
        field="dailyGoalWords"
        label={t("settings.dailyGoal")}
        setter={store.setDailyGoalWords}
        input={{ type: "number", min: 100, step: 100 }}
      />
    </SettingsSection>
  );
}

export function AppearanceTab() {
  const { t } = useTranslation();
  return (
    <div className="space-y-8" data-settings-tab="appearance">
      <SettingsSection title={t("settings.themeHeading")}>
        <p className="text-sm text-muted-foreground">{t("settings.themeDescription")}</p>
        <ThemeGrid title={t("settings.lightThemes")} category="light" />
        <ThemeGrid title={t("settings.darkThemes")} category="dark" />
      </SettingsSection>
      <WritingLayout />
      <section className="rounded-md border bg-muted/40 p-3 text-sm">
        <h4 className="mb-1 font-semibold">{t("settings.tipsHeading")}</h4>
        <ul className="list-disc pl-5 text-muted-foreground">
          {TIPS.map((key) => (
            <li key={key}>{t(`settings.${key}`)}</li>
          ))}
        </ul>
      </section>
    </div>
  );
}
