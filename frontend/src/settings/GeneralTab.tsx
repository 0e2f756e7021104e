// SPDX-License-Identifier: MIT
// The general tab: the editing locale, the editor switches with the spelling block, backups, the tour replay
// and the debug report.

import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";
import { BackupSettingsSection } from "@/backups/BackupSettingsSection";
import { SpellingSettingsSection } from "@/checking/SpellingSettingsSection";
import { clearTourFlags } from "@/tour/tourSteps";
import { useTour } from "@/tour/TourProvider";
import { usePreferencesStore, type PreferencesState } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import { DebugInfoReport } from "./debugInfo";
import { EditingLocales } from "./editingLocales";
import { SettingRow, SettingsSection, SwitchRow } from "./SettingRows";

const TOUR_START_DELAY_MS = 300;
const COPIED_NOTICE_MS = 2000;

/** The four switches that change the open project's preferences. */
const PROJECT_SWITCHES = [
  { field: "autocorrectEnabled", setter: "setAutocorrect", key: "autocorrect" },
  { field: "autocapitalizeEnabled", setter: "setAutocapitalize", key: "autocapitalize" },
  { field: "spellCheckEnabled", setter: "setSpellCheck", key: "spellCheck" },
  { field: "grammarCheckEnabled", setter: "setGrammarCheck", key: "grammarCheck" },
] as const;

type ProjectSwitch = (typeof PROJECT_SWITCHES)[number];

// The stores log their failed writes; these keep a refused write from surfacing as an unhandled rejection.
const ignoreFailure = () => undefined;

function LocaleChoice() {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const locale = usePreferencesStore((state) => state.locale);
  const choose = (value: string) => {
    if (!project) return;
    usePreferencesStore
      .getState()
      .setLocale(project.id, project.path, value)
      .catch((error: unknown) => console.error("Failed to update locale:", error));
  };
  return (
    <SettingRow label={t("settingsModal.general.locale")} hint={t("settingsModal.general.localeHint")}>
      <select
        aria-label={t("settingsModal.general.locale")}
        className="rounded-md border bg-background px-2 py-1 text-sm"
        value={locale}
        disabled={!project}
        onChange={(event) => choose(event.target.value)}
      >
        {EditingLocales.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
    </SettingRow>
  );
}

function ProjectSwitchRow({ row }: { row: ProjectSwitch }) {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const checked = usePreferencesStore((state) => state[row.field]);
  const setter = usePreferencesStore(
    (state) => state[row.setter] as PreferencesState[ProjectSwitch["setter"]],
  );
  return (
    <SwitchRow
      label={t(`settingsModal.general.${row.key}`)}
      hint={t(`settingsModal.general.${row.key}Hint`)}
      checked={checked}
      disabled={!project}
      onChange={(on) => {
        if (project) setter(project.id, project.path, on).catch(ignoreFailure);
      }}
    />
  );
}

function EditorSwitches() {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const autoSave = usePreferencesStore((state) => state.autoSaveEnabled);
  return (
    <SettingsSection title={t("settingsModal.general.editorHeading")}>
      <SwitchRow
        label={t("settingsModal.general.autoSave")}
        hint={t("settingsModal.general.autoSaveHint")}
        checked={autoSave}
        onChange={(on) =>
          void usePreferencesStore.getState().setAutoSave(project?.id ?? null, project?.path ?? null, on)
        }
      />
      {PROJECT_SWITCHES.map((row) => (
        <ProjectSwitchRow key={row.field} row={row} />
      ))}
      <SpellingSettingsSection />
    </SettingsSection>
  );
}

function TourReplay({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const { startTour } = useTour();
  const replay = () => {
    clearTourFlags();
    onClose();
    window.setTimeout(startTour, TOUR_START_DELAY_MS);
  };
  return (
    <SettingsSection title={t("settingsModal.general.onboardingHeading")}>
      <SettingRow
        label={t("settingsModal.general.replayTour")}
        hint={t("settingsModal.general.replayTourHint")}
      >
        <button
          type="button"
          className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
          onClick={replay}
        >
          {t("settingsModal.general.startTour")}
        </button>
      </SettingRow>
    </SettingsSection>
  );
}

/** Copies the debug report; a refused clipboard shows the text in a prompt box titled `promptTitle`. */
async function copyDebugReport(promptTitle: string): Promise<boolean> {
  const user = useSessionStore.getState().user;
  const report = DebugInfoReport.text({
    userEmail: user?.email ?? null,
    userId: user?.id ?? null,
    isAuthenticated: user !== null,
  });
  try {
    await navigator.clipboard.writeText(report);
    return true;
  } catch {
    window.prompt(promptTitle, report);
    return false;
  }
}

/** A flag that turns itself off `ms` after each `raise`. */
function useBriefFlag(ms: number): [boolean, () => void] {
  const [raised, setRaised] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const raise = () => {
    window.clearTimeout(timer.current);
    setRaised(true);
    timer.current = window.setTimeout(() => setRaised(false), ms);
  };
  return [raised, raise];
}

function DebugInfoCopy() {
  const { t } = useTranslation();
  const [copied, showCopied] = useBriefFlag(COPIED_NOTICE_MS);
  const copy = async () => {
    if (await copyDebugReport(t("settingsModal.general.copyPrompt"))) showCopied();
  };
  return (
    <SettingsSection title={t("settingsModal.general.troubleshootingHeading")}>
      <SettingRow
        label={t("settingsModal.general.debugInfo")}
        hint={t("settingsModal.general.debugInfoHint")}
      >
        <button
          type="button"
          className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
          data-copy-debug-info
          onClick={() => void copy()}
        >
          {copied ? t("settingsModal.general.copied") : t("settingsModal.general.copy")}
        </button>
      </SettingRow>
    </SettingsSection>
  );
}

export function GeneralTab({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="space-y-8" data-settings-tab="general">
      <SettingsSection title={t("settingsModal.general.languageHeading")}>
        <LocaleChoice />
      </SettingsSection>
      <EditorSwitches />
      <BackupSettingsSection />
      <TourReplay onClose={onClose} />
      <DebugInfoCopy />
    </div>
  );
}
