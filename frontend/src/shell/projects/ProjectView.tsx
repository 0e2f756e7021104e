// SPDX-License-Identifier: MIT
// The project screen, shown while no project is open: continue the last project, pick a recent one, create
// a new one or, signed in, sync projects with the cloud. It is rebuilt each time no project is open, so it
// always reads the last project anew.

import { ChevronLeft, ChevronRight, X } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import {
  addRecentProject,
  getRecentProjects,
  recentListUserId,
  removeRecentProject,
} from "@/api/recentProjects";
import type { RecentProject } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import { dialog } from "@/bridge";
import { useCloudSyncStore } from "@/cloud/cloudSyncStore";
import { useProjectStore } from "@/stores/projectStore";
import { readLastProject, type LastProject } from "@/stores/workspaceStorage";

import { windowEvents } from "@/events/windowEvents";
import { CloudProjectsSection, ProjectSyncControls, SyncProgressOverlay } from "./CloudRows";
import { CreateProjectForm } from "./CreateProjectForm";
import { chooseDocuments, fileStem, importIntoNewProject } from "./documentImport";
import { ImportDialog } from "./ImportDialog";
import { isUsableProjectName } from "./projectFolder";
import { ageOf } from "./projectAge";

/** More cards than this bring the scroll arrows. */
const CARDS_WITHOUT_ARROWS = 4;
const SCROLL_STEP_PX = 636;

const featureNotes = [
  { icon: "✨", title: "projectView.editingTitle", text: "projectView.editingDescription" },
  { icon: "📚", title: "projectView.storyBibleTitle", text: "projectView.storyBibleDescription" },
  { icon: "⚡", title: "projectView.queryTitle", text: "projectView.queryDescription" },
] as const;

/** The card's age text; the project screen shows it in English whatever the language. */
export function cardAge(time: string, now: Date = new Date()): string {
  const age = ageOf(time, now);
  if ("date" in age) return age.date;
  if (age.days === 0) return "Today";
  if (age.days === 1) return "Yesterday";
  return `${age.days} days ago`;
}

function ContinueCard({ project, signedIn }: { project: LastProject; signedIn: boolean }) {
  const { t } = useTranslation();
  const resume = async () => {
    try {
      await useProjectStore.getState().loadProject(project.id, project.path);
    } catch (error) {
      await dialog.message(t("projectView.failedToLoad", { error: errorText(error) }), { kind: "error" });
    }
  };
  return (
    <section
      className="w-full max-w-2xl rounded-lg border border-white/10 bg-card/95 p-6 text-card-foreground shadow-2xl"
      data-testid="continue-writing"
    >
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-semibold tracking-widest text-muted-foreground">
          {t("projectView.continueWriting")}
        </span>
        {signedIn && <ProjectSyncControls path={project.path} labelled />}
      </div>
      <div className="mt-2 flex items-center justify-between gap-4">
        <h2 className="truncate text-2xl font-semibold">{project.name}</h2>
        <button
          type="button"
          className="shrink-0 rounded-md bg-primary px-4 py-2 font-medium text-primary-foreground hover:opacity-90"
          onClick={() => void resume()}
        >
          {t("projectView.resumeWriting")}
        </button>
      </div>
    </section>
  );
}

interface RecentStripProps {
  projects: RecentProject[] | null;
  signedIn: boolean;
  onOpen: (entry: RecentProject) => void;
  onRemove: (entry: RecentProject) => void;
}

function RecentStrip({ projects, signedIn, onOpen, onRemove }: RecentStripProps) {
  const { t } = useTranslation();
  const strip = useRef<HTMLDivElement>(null);
  const scroll = (direction: number) =>
    strip.current?.scrollBy({ left: direction * SCROLL_STEP_PX, behavior: "smooth" });

  let body;
  if (projects === null) {
    body = <p className="text-sm text-white/70">{t("projectView.loadingRecent")}</p>;
  } else if (projects.length === 0) {
    body = <p className="text-sm text-white/70">{t("projectView.noRecent")}</p>;
  } else {
    const arrows = projects.length > CARDS_WITHOUT_ARROWS;
    body = (
      <div className="flex items-center gap-2">
        {arrows && (
          <button
            type="button"
            title={t("projectView.scrollLeft")}
            aria-label={t("projectView.scrollLeft")}
            className="rounded-full bg-white/10 p-1 text-white hover:bg-white/20"
            onClick={() => scroll(-1)}
          >
            <ChevronLeft className="h-5 w-5" aria-hidden />
          </button>
        )}
        <div ref={strip} className="flex min-w-0 flex-1 gap-3 overflow-x-hidden" data-testid="recent-strip">
          {projects.map((entry) => (
            <div
              key={entry.path}
              role="button"
              tabIndex={0}
              title={entry.path}
              data-recent-path={entry.path}
              className="group relative flex h-[120px] w-[150px] shrink-0 cursor-pointer flex-col justify-between rounded-lg border border-white/10 bg-card/90 p-3 text-left text-card-foreground hover:border-primary"
              onClick={() => onOpen(entry)}
              onKeyDown={(event) => {
                if (event.key === "Enter") onOpen(entry);
              }}
            >
              <span className="line-clamp-3 font-medium">{entry.name}</span>
              <span className="flex items-center justify-between text-xs text-muted-foreground">
                {cardAge(entry.last_opened)}
                {signedIn && <ProjectSyncControls path={entry.path} />}
              </span>
              <button
                type="button"
                title={t("projectView.removeProject")}
                aria-label={t("projectView.removeProject")}
                className="absolute right-1 top-1 hidden rounded p-0.5 hover:bg-accent group-hover:block"
                onClick={(event) => {
                  event.stopPropagation();
                  onRemove(entry);
                }}
              >
                <X className="h-3.5 w-3.5" aria-hidden />
              </button>
            </div>
          ))}
        </div>
        {arrows && (
          <button
            type="button"
            title={t("projectView.scrollRight")}
            aria-label={t("projectView.scrollRight")}
            className="rounded-full bg-white/10 p-1 text-white hover:bg-white/20"
            onClick={() => scroll(1)}
          >
            <ChevronRight className="h-5 w-5" aria-hidden />
          </button>
        )}
      </div>
    );
  }
  return (
    <section className="w-full max-w-2xl">
      <h3 className="mb-3 text-lg font-semibold text-white">{t("projectView.recentProjects")}</h3>
      {body}
    </section>
  );
}

export function ProjectView() {
  const { t } = useTranslation();
  const userId = useSessionStore((state) => recentListUserId(state.user));
  const signedIn = useSessionStore((state) => state.user !== null);
  const [lastProject] = useState(readLastProject);
  const [recent, setRecent] = useState<RecentProject[] | null>(null);
  const [creating, setCreating] = useState(false);
  const lastPath = lastProject?.path;

  /** The list without the last project, which has its own card. */
  const readRecent = useCallback(
    async () => (await getRecentProjects(userId)).filter((entry) => entry.path !== lastPath),
    [userId, lastPath],
  );

  /** The list as `readRecent` gives it; a failure gives an empty list. */
  const fetchRecent = useCallback(async (): Promise<RecentProject[]> => {
    try {
      return await readRecent();
    } catch (error) {
      console.error("Failed to load recent projects:", error);
      return [];
    }
  }, [readRecent]);

  useEffect(() => {
    void fetchRecent().then(setRecent);
  }, [fetchRecent]);

  const reloadRecent = async () => setRecent(await fetchRecent());

  useEffect(() => windowEvents.listen("show-new-project", () => setCreating(true)), []);

  useEffect(() => {
    if (!signedIn) return;
    const cloud = useCloudSyncStore.getState();
    cloud.loadSyncMappings();
    void cloud.loadCloudProjects();
  }, [signedIn]);

  const [importing, setImporting] = useState(false);
  const [toImport, setToImport] = useState<string[] | null>(null);

  const chooseImport = async () => {
    const documents = await chooseDocuments();
    if (documents) setToImport(documents);
  };

  const continueImport = async (typed: string) => {
    const name = typed.trim();
    if (name !== "" && !isUsableProjectName(name)) {
      await dialog.message(t("projectView.failedToImport", { error: t("projectView.unusableName") }), {
        kind: "error",
      });
      return;
    }
    const documents = toImport ?? [];
    setToImport(null);
    if (name === "") return;
    await importIntoNewProject(name, documents, {
      setImporting,
      refreshRecent: async () => {
        try {
          setRecent(await readRecent());
        } catch (error) {
          console.error("Failed to refresh recent projects:", error);
        }
      },
    });
  };

  /** Opens a recent entry; one that can no longer be opened leaves the list without a message. */
  const openRecent = async (entry: RecentProject) => {
    try {
      await useProjectStore.getState().loadProject(entry.path);
    } catch {
      try {
        await removeRecentProject(userId, entry.path);
      } catch (error) {
        console.error("Failed to remove recent project:", error);
      }
      await reloadRecent();
      return;
    }
    try {
      await addRecentProject(userId, entry.name, entry.path);
    } catch (error) {
      console.error("Failed to add project to recent projects:", error);
    }
    await reloadRecent();
  };

  const removeRecent = async (entry: RecentProject) => {
    try {
      await removeRecentProject(userId, entry.path);
      await reloadRecent();
    } catch (error) {
      console.error("Failed to remove recent project:", error);
    }
  };

  return (
    <div
      className="relative h-full w-full bg-cover bg-center"
      style={{ backgroundImage: "url(/images/home-background.png)" }}
      data-testid="project-view"
    >
      <div className="absolute inset-0 bg-black/70" />
      <div className="relative z-10 h-full overflow-y-auto">
        <div className="mx-auto flex w-full max-w-3xl flex-col items-center gap-8 px-6 py-16">
          <h1 className="text-5xl font-bold tracking-tight text-white">{t("home.title")}</h1>
          {creating ? (
            <CreateProjectForm onClose={() => setCreating(false)} />
          ) : (
            <>
              {lastProject && <ContinueCard project={lastProject} signedIn={signedIn} />}
              <RecentStrip
                projects={recent}
                signedIn={signedIn}
                onOpen={(entry) => void openRecent(entry)}
                onRemove={(entry) => void removeRecent(entry)}
              />
              {signedIn && <CloudProjectsSection age={cardAge} />}
              <div className="flex gap-3">
                <button
                  type="button"
                  className="rounded-md bg-primary px-5 py-2.5 font-medium text-primary-foreground hover:opacity-90"
                  onClick={() => setCreating(true)}
                >
                  {t("projectView.createNewProject")}
                </button>
                <button
                  type="button"
                  className="rounded-md border border-white/30 bg-white/10 px-5 py-2.5 font-medium text-white hover:bg-white/20 disabled:opacity-50"
                  disabled={importing}
                  onClick={() => void chooseImport()}
                >
                  {importing ? t("projectView.importing") : t("projectView.importOpen")}
                </button>
              </div>
              <ul className="grid w-full max-w-2xl grid-cols-3 gap-4">
                {featureNotes.map((note) => (
                  <li key={note.title} className="rounded-lg bg-white/5 p-4 text-white">
                    <div className="text-2xl" aria-hidden>
                      {note.icon}
                    </div>
                    <div className="mt-2 font-medium">{t(note.title)}</div>
                    <div className="text-sm text-white/70">{t(note.text)}</div>
                  </li>
                ))}
              </ul>
            </>
          )}
        </div>
      </div>
      <SyncProgressOverlay />
      {toImport && (
        <ImportDialog
          paths={toImport}
          proposedName={fileStem(toImport[0] ?? "")}
          importing={importing}
          onContinue={(name) => void continueImport(name)}
          onCancel={() => setToImport(null)}
        />
      )}
    </div>
  );
}
