// SPDX-License-Identifier: MIT
// The recent-projects dialog of the native menu, on the project screen and in the workspace. It opens
// with the list the menu passes; its own loading and changes act on the list of whoever uses the program,
// the signed-in user's or the guest's, as the menu's list is.

import { X } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import {
  addRecentProject,
  clearRecentProjects,
  getRecentProjects,
  recentListUserId,
  removeRecentProject,
} from "@/api/recentProjects";
import type { RecentProject } from "@/api/records";
import { useProjectStore } from "@/stores/projectStore";

import { windowEvents } from "@/events/windowEvents";
import { ageOf } from "./projectAge";

/** The list of `userId`; a failure gives an empty list. */
async function loadList(userId: string): Promise<RecentProject[]> {
  try {
    return await getRecentProjects(userId);
  } catch (error) {
    console.error("Failed to get recent projects:", error);
    return [];
  }
}

export function RecentProjectsDialog() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [projects, setProjects] = useState<RecentProject[]>([]);

  const reload = useCallback(async () => {
    setProjects(await loadList(recentListUserId()));
  }, []);

  useEffect(() => {
    const show = async (detail: RecentProject[] | undefined) => {
      if (Array.isArray(detail)) {
        setProjects(detail);
        setOpen(true);
        return;
      }
      setProjects(await loadList(recentListUserId()));
      setOpen(true);
    };
    return windowEvents.listen("show-recent-projects", (detail) => void show(detail));
  }, []);

  if (!open) return null;

  const age = (time: string) => {
    const value = ageOf(time);
    if ("date" in value) return value.date;
    if (value.days === 0) return t("recentProjects.today");
    if (value.days === 1) return t("recentProjects.yesterday");
    return t("recentProjects.daysAgo", { count: value.days });
  };

  const openEntry = async (entry: RecentProject) => {
    const userId = recentListUserId();
    try {
      await useProjectStore.getState().loadProject(entry.path);
    } catch (error) {
      console.error("Failed to open recent project:", error);
      await removeRecentProject(userId, entry.path).catch((removal: unknown) =>
        console.error("Failed to remove recent project:", removal),
      );
      await reload();
      return;
    }
    await addRecentProject(userId, entry.name, entry.path).catch((addition: unknown) =>
      console.error("Failed to add project to recent projects:", addition),
    );
    setOpen(false);
  };

  const removeEntry = async (entry: RecentProject) => {
    try {
      await removeRecentProject(recentListUserId(), entry.path);
    } catch (error) {
      console.error("Failed to remove recent project:", error);
    }
    await reload();
  };

  const clearAll = async () => {
    try {
      await clearRecentProjects(recentListUserId());
      setProjects([]);
    } catch (error) {
      console.error("Failed to clear recent projects:", error);
    }
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t("recentProjects.title")}
        className="flex max-h-[80vh] w-full max-w-lg flex-col rounded-lg border bg-card text-card-foreground shadow-2xl"
      >
        <header className="flex items-center justify-between border-b px-5 py-3">
          <h2 className="text-lg font-semibold">{t("recentProjects.title")}</h2>
          <button
            type="button"
            title={t("recentProjects.close")}
            aria-label={t("recentProjects.close")}
            className="rounded p-1 hover:bg-accent"
            onClick={() => setOpen(false)}
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </header>
        {projects.length === 0 ? (
          <div className="px-5 py-10 text-center">
            <p className="font-medium">{t("recentProjects.empty")}</p>
            <p className="mt-1 text-sm text-muted-foreground">{t("recentProjects.emptyHint")}</p>
          </div>
        ) : (
          <ul className="min-h-0 flex-1 overflow-y-auto p-2">
            {projects.map((entry) => (
              <li key={entry.path}>
                <div
                  role="button"
                  tabIndex={0}
                  data-recent-path={entry.path}
                  className="group flex cursor-pointer items-center gap-3 rounded-md px-3 py-2 hover:bg-accent"
                  onClick={() => void openEntry(entry)}
                  onKeyDown={(event) => {
                    if (event.key === "Enter") void openEntry(entry);
                  }}
                >
                  <div className="min-w-0 flex-1">
                    <div className="truncate font-medium">{entry.name}</div>
                    <div className="truncate text-xs text-muted-foreground">{entry.path}</div>
                  </div>
                  <span className="shrink-0 text-xs text-muted-foreground">{age(entry.last_opened)}</span>
                  <button
                    type="button"
                    title={t("recentProjects.remove")}
                    aria-label={t("recentProjects.remove")}
                    className="invisible rounded p-1 hover:bg-background group-hover:visible"
                    onClick={(event) => {
                      event.stopPropagation();
                      void removeEntry(entry);
                    }}
                  >
                    <X className="h-3.5 w-3.5" aria-hidden />
                  </button>
                </div>
              </li>
            ))}
          </ul>
        )}
        {projects.length > 0 && (
          <footer className="flex justify-between border-t px-5 py-3">
            <button
              type="button"
              className="rounded-md px-3 py-1.5 text-sm text-destructive hover:bg-accent"
              onClick={() => void clearAll()}
            >
              {t("recentProjects.clearAll")}
            </button>
            <button
              type="button"
              className="rounded-md border px-3 py-1.5 text-sm hover:bg-accent"
              onClick={() => setOpen(false)}
            >
              {t("recentProjects.close")}
            </button>
          </footer>
        )}
      </div>
    </div>
  );
}
