// SPDX-License-Identifier: MIT
// The stored scaffold sessions of the project, newest first, to resume or delete.

import { Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";

import { dialog } from "@/bridge";

import type { ScaffoldStore } from "./scaffoldStore";

const lastChange = (iso: string) =>
  new Date(iso).toLocaleString(undefined, {
    month: "short",
    day: "numeric",
    year: "numeric",
    hour: "numeric",
    minute: "2-digit",
  });

export function HistoryStep({ store }: { store: ScaffoldStore }) {
  const { t } = useTranslation();
  const sessions = useStore(store, (state) => state.sessions);
  const { resume, removeSession, newScaffold } = store.getState();

  const remove = async (id: string) => {
    if (await dialog.ask(t("magicScaffold.deleteSessionQuestion"), { kind: "warning" })) removeSession(id);
  };

  return (
    <div className="min-h-0 flex-1 overflow-y-auto p-6">
      <h3 className="text-lg font-semibold">{t("magicScaffold.historyTitle")}</h3>
      <p className="mb-4 text-sm text-muted-foreground">{t("magicScaffold.historyText")}</p>
      {sessions.length === 0 ? (
        <div className="flex flex-col items-center gap-3 py-12 text-sm text-muted-foreground">
          <p>{t("magicScaffold.noSessions")}</p>
          <button
            type="button"
            className="rounded-md bg-purple-600 px-4 py-2 text-white hover:bg-purple-700"
            onClick={newScaffold}
          >
            {t("magicScaffold.createFirst")}
          </button>
        </div>
      ) : (
        <ul className="flex flex-col gap-2">
          {sessions.map((session) => (
            <li
              key={session.id}
              data-scaffold-session={session.id}
              className="flex items-center justify-between gap-3 rounded-lg border p-3"
            >
              <div className="min-w-0">
                <p className="truncate font-medium">{session.title}</p>
                <p className="text-xs text-muted-foreground">
                  {t("magicScaffold.messageCount", { count: session.messages.length })}
                  {session.proposal &&
                    ` · ${t("magicScaffold.generatedCount", { count: session.proposal.chapters.length })}`}
                  {` · ${lastChange(session.updatedAt)}`}
                </p>
              </div>
              <div className="flex shrink-0 items-center gap-2">
                <button
                  type="button"
                  className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
                  onClick={() => resume(session)}
                >
                  {t("magicScaffold.resume")}
                </button>
                <button
                  type="button"
                  aria-label={t("magicScaffold.deleteSession")}
                  title={t("magicScaffold.deleteSession")}
                  className="rounded p-1.5 text-red-600 hover:bg-red-50"
                  onClick={() => void remove(session.id)}
                >
                  <Trash2 className="h-4 w-4" aria-hidden />
                </button>
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
