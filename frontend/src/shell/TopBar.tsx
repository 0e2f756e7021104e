// SPDX-License-Identifier: MIT
// The workspace's top bar: the product mark, projects, language, writing goals, the AI tools, versions,
// the export menu and settings.

import { BookOpen, FolderOpen, GitBranch, PenLine, Settings, SpellCheck, Wand2 } from "lucide-react";
import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";
import { WordGoalWidget } from "@/editor/counts/WordGoalWidget";
import { useAdminViewStore } from "@/stores/adminViewStore";
import { ExportMenu } from "@/publishing/ExportMenu";
import { useProjectStore } from "@/stores/projectStore";

import { LanguageSwitcher } from "./LanguageSwitcher";
import { controlTitle, DISABLED_CONTROL } from "@/workspace/pendingControls";

/** The actions of the top bar; a tool without its action (its screen is still to come) is disabled. */
interface TopBarProps {
  onProjects: () => void;
  onDevEdit?: () => void;
  onCopyEdit?: () => void;
  onLineEdit?: () => void;
  onVersions?: () => void;
  onSettings?: () => void;
  onTranslate?: () => void;
}

function ToolButton({
  label,
  title,
  onClick,
  icon: Icon,
}: {
  label: string;
  title: string;
  onClick?: () => void;
  icon: typeof Wand2;
}) {
  return (
    <button
      type="button"
      title={controlTitle(title, onClick !== undefined)}
      disabled={!onClick}
      className={`flex items-center gap-1.5 rounded-md px-2 py-1 text-sm hover:bg-accent ${DISABLED_CONTROL}`}
      onClick={onClick}
    >
      <Icon className="h-4 w-4" aria-hidden />
      <span className="hidden lg:inline">{label}</span>
    </button>
  );
}

export function TopBar(props: TopBarProps) {
  const { t } = useTranslation();
  const isAdmin = useSessionStore((state) => state.user?.isAdmin ?? false);
  const adminView = useAdminViewStore((state) => state.adminView);
  const toggleAdminView = useAdminViewStore((state) => state.toggleAdminView);
  const projectPath = useProjectStore((state) => state.currentProject?.path ?? null);

  return (
    <header className="flex h-12 shrink-0 items-center justify-between border-b bg-background px-3">
      <div className="flex items-center gap-3">
        <div className="flex items-center gap-2">
          <span className="theme-logo-gradient flex h-7 w-7 items-center justify-center rounded-md text-white">
            <BookOpen className="h-4 w-4" aria-hidden />
          </span>
          <span className="font-semibold">Vorlith</span>
        </div>
        <button
          type="button"
          title={t("topBar.projects")}
          className="flex items-center gap-1.5 rounded-md px-2 py-1 text-sm hover:bg-accent"
          onClick={props.onProjects}
        >
          <FolderOpen className="h-4 w-4" aria-hidden />
          <span className="hidden sm:inline">{t("topBar.projects")}</span>
        </button>
        <LanguageSwitcher onTranslate={props.onTranslate} />
      </div>
      <div className="flex items-center gap-1">
        {projectPath && <WordGoalWidget projectPath={projectPath} />}
        {isAdmin && (
          <button
            type="button"
            title={t(adminView ? "topBar.switchToUserView" : "topBar.switchToAdminView")}
            className={`rounded-md px-2 py-1 text-xs font-semibold ${adminView ? "bg-amber-500 text-white" : "border"}`}
            onClick={toggleAdminView}
          >
            {t(adminView ? "topBar.adminView" : "topBar.userView")}
          </button>
        )}
        <div className="flex items-center gap-1" data-tour="top-bar-tools">
          <ToolButton
            icon={Wand2}
            label={t("topBar.developmentalEdit")}
            title={t("topBar.developmentalEdit") + t("topBar.devEditShortcut")}
            onClick={props.onDevEdit}
          />
          <ToolButton
            icon={SpellCheck}
            label={t("topBar.copyEdit")}
            title={t("topBar.copyEdit") + t("topBar.copyEditShortcut")}
            onClick={props.onCopyEdit}
          />
          <ToolButton
            icon={PenLine}
            label={t("topBar.lineEdit")}
            title={t("topBar.lineEdit") + t("topBar.lineEditShortcut")}
            onClick={props.onLineEdit}
          />
        </div>
        <ToolButton
          icon={GitBranch}
          label={t("topBar.versions")}
          title={t("topBar.versions")}
          onClick={props.onVersions}
        />
        <ExportMenu />
        <button
          type="button"
          title={controlTitle(t("topBar.settings"), props.onSettings !== undefined)}
          aria-label={t("topBar.settings")}
          disabled={!props.onSettings}
          className={`rounded-md p-1.5 hover:bg-accent ${DISABLED_CONTROL}`}
          onClick={props.onSettings}
        >
          <Settings className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </header>
  );
}
