// SPDX-License-Identifier: MIT
// The settings window: a modal over any screen with its tabs, the signed-in account and logout. Each host
// keeps one mounted, so its state lives on while it is closed.

import { Settings, X } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { authController } from "@/auth/AuthContext";
import { useSessionStore } from "@/auth/session";
import { AutocompleteSettingsTab } from "@/editor/autocomplete/AutocompleteSettingsTab";
import { useEditorStore } from "@/stores/editorStore";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import { AiBehaviorTab, useAiBehaviorPrompt } from "./AiBehaviorTab";
import { AppearanceTab } from "./AppearanceTab";
import { GeneralTab } from "./GeneralTab";
import { ModelsTab, useModelVisibility } from "./ModelsTab";
import { FIRST_TAB, settingsTabOf, visibleTabs, type SettingsTab } from "./settingsTabs";
import { ShortcutsTab } from "./ShortcutsTab";
import { UpdateDiagnostics } from "./UpdateDiagnostics";

const TAB_LABELS: Record<SettingsTab, string> = {
  general: "settingsModal.tabs.general",
  appearance: "settingsModal.tabs.appearance",
  "ai-behavior": "settingsModal.tabs.aiBehavior",
  models: "settingsModal.tabs.models",
  autocomplete: "settingsModal.tabs.autocomplete",
  shortcuts: "settingsModal.tabs.shortcuts",
  demo: "settingsModal.tabs.demo",
  updates: "settingsModal.tabs.updates",
};

export interface SettingsModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** The tab to show on opening; without one the window shows the tab it showed last. */
  initialTab?: string;
  /** The demo's own settings, which the shell plugs in; the demo tab is empty without them. */
  demoPanel?: ReactNode;
}

/** Saves the open document, signs out, closes the window and starts the interface afresh. */
async function logout(onClose: () => void): Promise<void> {
  await useEditorStore.getState().flushPendingSave();
  const { isDirty, saveError } = useEditorStore.getState();
  // The reload would lose edits that could not be saved; the save failure is shown by the editor.
  if (isDirty && saveError !== null) {
    console.error("Logout stopped: the open document could not be saved:", saveError);
    return;
  }
  await authController.logout();
  onClose();
  window.location.reload();
}

function AccountFooter({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const email = useSessionStore((state) => state.user?.email ?? null);
  return (
    <footer className="flex items-center justify-between gap-3 border-t px-6 py-3">
      {email !== null ? (
        <div className="flex items-center gap-3" data-account="signed-in">
          <span className="flex h-8 w-8 items-center justify-center rounded-full bg-primary text-sm font-semibold text-primary-foreground">
            {email.charAt(0).toUpperCase()}
          </span>
          <div className="text-sm">
            <div className="text-muted-foreground">{t("settingsModal.signedInAs")}</div>
            <div className="font-medium">{email}</div>
          </div>
          <button
            type="button"
            className="ml-2 rounded-md border px-3 py-1 text-sm hover:bg-accent"
            onClick={() => void logout(onClose)}
          >
            {t("settingsModal.logout")}
          </button>
        </div>
      ) : (
        <div className="flex items-center gap-3" data-account="guest">
          <span className="flex h-8 w-8 items-center justify-center rounded-full bg-muted text-sm font-semibold">
            ?
          </span>
          <span className="text-sm text-muted-foreground">{t("settingsModal.guest")}</span>
        </div>
      )}
      <button
        type="button"
        className="rounded-md bg-primary px-4 py-1.5 text-sm text-primary-foreground"
        data-settings-close
        onClick={onClose}
      >
        {t("settingsModal.close")}
      </button>
    </footer>
  );
}

/**
 * On opening, and when the project, the sign-in or `initialTab` change while open: the project's preferences
 * and the AI instruction are read again and the window turns to `initialTab` when one is given.
 */
function useOpeningLoads(
  { isOpen, initialTab }: SettingsModalProps,
  loadPrompt: () => Promise<void>,
  show: (tab: SettingsTab) => void,
) {
  const projectId = useProjectStore((state) => state.currentProject?.id ?? null);
  const projectPath = useProjectStore((state) => state.currentProject?.path ?? null);
  const token = useSessionStore((state) => state.token);
  useEffect(() => {
    if (!isOpen) return;
    if (projectPath !== null) void usePreferencesStore.getState().loadSettings(projectId, projectPath);
    if (token) void loadPrompt();
    const tab = settingsTabOf(initialTab);
    if (tab) show(tab);
  }, [isOpen, projectId, projectPath, token, initialTab, loadPrompt, show]);
}

export function SettingsModal(props: SettingsModalProps) {
  const { t } = useTranslation();
  const { isOpen, onClose } = props;
  const isAdmin = useSessionStore((state) => state.user?.isAdmin ?? false);
  const [activeTab, setActiveTab] = useState<SettingsTab>(FIRST_TAB);
  const behavior = useAiBehaviorPrompt();
  const models = useModelVisibility();
  useOpeningLoads(props, behavior.load, setActiveTab);

  useEffect(() => {
    if (!isOpen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [isOpen, onClose]);

  if (!isOpen) return null;
  const tabs = visibleTabs(isAdmin);
  // An administrator's tab that is no longer offered (signed out meanwhile) gives way to the first.
  const shown = tabs.includes(activeTab) ? activeTab : FIRST_TAB;

  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-sm"
      role="presentation"
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t("settingsModal.title")}
        data-testid="settings-modal"
        data-tab={shown}
        className="relative flex max-h-[90vh] w-[56rem] max-w-[95vw] flex-col rounded-lg border bg-background shadow-xl"
      >
        <button
          type="button"
          className="absolute right-3 top-3 rounded p-1 hover:bg-accent"
          aria-label={t("common.close")}
          title={t("common.close")}
          data-settings-dismiss
          onClick={onClose}
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
        <header className="flex items-center gap-3 px-6 pt-5">
          <span className="flex h-10 w-10 items-center justify-center rounded-full bg-primary text-primary-foreground">
            <Settings className="h-5 w-5" aria-hidden />
          </span>
          <div>
            <h2 className="text-xl font-semibold">{t("settingsModal.title")}</h2>
            <p className="text-sm text-muted-foreground">{t("settingsModal.subtitle")}</p>
          </div>
        </header>
        <div role="tablist" className="mt-4 flex flex-wrap gap-1 border-b px-6">
          {tabs.map((tab) => (
            <button
              key={tab}
              type="button"
              role="tab"
              data-settings-tab-id={tab}
              aria-selected={tab === shown}
              className={`rounded-t-md px-3 py-2 text-sm ${tab === shown ? "border-b-2 border-primary font-semibold" : "text-muted-foreground hover:text-foreground"}`}
              onClick={() => setActiveTab(tab)}
            >
              {t(TAB_LABELS[tab])}
            </button>
          ))}
        </div>
        <div role="tabpanel" className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
          {shown === "general" && <GeneralTab onClose={onClose} />}
          {shown === "appearance" && <AppearanceTab />}
          {shown === "ai-behavior" && <AiBehaviorTab behavior={behavior} />}
          {shown === "models" && <ModelsTab visibility={models} />}
          {shown === "autocomplete" && <AutocompleteSettingsTab />}
          {shown === "shortcuts" && <ShortcutsTab />}
          {shown === "demo" && props.demoPanel}
          {shown === "updates" && <UpdateDiagnostics />}
        </div>
        <AccountFooter onClose={onClose} />
      </div>
    </div>
  );
}
