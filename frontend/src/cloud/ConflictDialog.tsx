// SPDX-License-Identifier: MIT
// The sync conflicts left by a push or pull, one at a time: both versions side by side, compared word by
// word, and the writer's choice of which to keep. Mounted once at the root; open while conflicts exist.

import { Loader2, X } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import type { Project } from "@/api/records";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { DiffRunsText } from "@/versions/DiffRunsText";
import { wordDifference } from "@/versions/textDifference";

import { CloudSyncClient, type ConflictChoice, type SyncConflict } from "./cloudSyncClient";
import { useCloudSyncStore } from "./cloudSyncStore";

const CHOICES: { choice: ConflictChoice; label: string }[] = [
  { choice: "both", label: "cloudSync.keepBoth" },
  { choice: "cloud", label: "cloudSync.useCloud" },
  { choice: "local", label: "cloudSync.useLocal" },
];

type Contents = { local: string; cloud: string } | { failure: string };

function ComparePanes({ local, cloud }: { local: string; cloud: string }) {
  const runs = useMemo(() => wordDifference(local, cloud), [local, cloud]);
  const pane = "max-h-80 overflow-auto whitespace-pre-wrap rounded border bg-muted/30 p-3 text-sm";
  return (
    <div className="grid grid-cols-2 gap-3">
      <div className={pane} data-testid="conflict-local">
        <DiffRunsText runs={runs.filter((run) => run.kind !== "insert")} />
      </div>
      <div className={pane} data-testid="conflict-cloud">
        <DiffRunsText runs={runs.filter((run) => run.kind !== "delete")} />
      </div>
    </div>
  );
}

function ConflictCompare({
  project,
  cloudId,
  conflict,
}: {
  project: Project;
  cloudId: string;
  conflict: SyncConflict;
}) {
  const { t } = useTranslation();
  const [contents, setContents] = useState<Contents | null>(null);
  const [running, setRunning] = useState<ConflictChoice | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    // The dialog keys this view by conflict, so a new conflict starts with fresh state.
    let current = true;
    CloudSyncClient.getConflictContents(project, cloudId, conflict).then(
      (both) => current && setContents(both),
      (error: unknown) => current && setContents({ failure: errorText(error) }),
    );
    return () => {
      current = false;
    };
  }, [project, cloudId, conflict]);

  const choose = async (choice: ConflictChoice) => {
    setRunning(choice);
    setFailure(null);
    try {
      await useEditorStore.getState().flushPendingSave();
      await CloudSyncClient.resolveConflict(project, cloudId, conflict, choice);
      await useProjectStore.getState().refreshChapters();
      if (choice === "cloud") useEditorStore.getState().forceReload();
      useCloudSyncStore.getState().removeConflict(conflict.localChapterId);
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setRunning(null);
    }
  };

  const loaded = contents !== null && "local" in contents;
  const time = (text: string) => new Date(text).toLocaleString();
  return (
    <>
      <div className="grid grid-cols-2 gap-3 text-xs text-muted-foreground">
        <span>
          {t("cloudSync.local")}: {time(conflict.localUpdatedAt)}
        </span>
        <span>
          {t("cloudSync.cloud")}: {time(conflict.remoteUpdatedAt)}
        </span>
      </div>
      {contents === null ? (
        <p className="text-sm">{t("cloudSync.loadingVersions")}</p>
      ) : "failure" in contents ? (
        <p className="text-sm text-destructive">{contents.failure}</p>
      ) : contents.local === contents.cloud ? (
        <p className="text-sm">{t("cloudSync.identical")}</p>
      ) : (
        <ComparePanes local={contents.local} cloud={contents.cloud} />
      )}
      {failure && (
        <p role="alert" className="text-sm text-destructive">
          {failure}
        </p>
      )}
      <div className="flex justify-end gap-2">
        {CHOICES.map(({ choice, label }) => (
          <button
            key={choice}
            type="button"
            disabled={!loaded || running !== null}
            className="flex items-center gap-1 rounded-md border px-3 py-1.5 text-sm disabled:opacity-50"
            onClick={() => void choose(choice)}
          >
            {running === choice && <Loader2 className="h-4 w-4 animate-spin" aria-hidden />}
            {t(label)}
          </button>
        ))}
      </div>
    </>
  );
}

export function ConflictDialog() {
  const { t } = useTranslation();
  const conflicts = useCloudSyncStore((state) => state.conflicts);
  const project = useProjectStore((state) => state.currentProject);
  const cloudId = useCloudSyncStore((state) =>
    project ? (state.syncedProjects[project.path] ?? null) : null,
  );
  const [pickedId, setPickedId] = useState<string | null>(null);
  if (conflicts.length === 0) return null;
  const conflict =
    conflicts.find((item) => item.localChapterId === pickedId) ?? (conflicts[0] as SyncConflict);
  const decideLater = () => useCloudSyncStore.getState().clearConflicts();

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="sync-conflicts-title"
        className="flex max-h-[90vh] w-[56rem] max-w-[95vw] flex-col gap-3 overflow-y-auto rounded-lg border bg-background p-5 text-foreground shadow-xl"
      >
        <div className="flex items-start justify-between">
          <h2 id="sync-conflicts-title" className="text-lg font-semibold">
            {t("cloudSync.conflictsTitle")}
          </h2>
          <button
            type="button"
            title={t("cloudSync.close")}
            aria-label={t("cloudSync.close")}
            onClick={decideLater}
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <p className="text-sm text-muted-foreground">{t("cloudSync.conflictsIntro")}</p>
        {conflicts.length > 1 && (
          <div className="flex flex-wrap gap-2">
            {conflicts.map((item) => (
              <button
                key={item.localChapterId}
                type="button"
                aria-pressed={item === conflict}
                className="rounded-full border px-3 py-1 text-xs aria-pressed:bg-primary aria-pressed:text-primary-foreground"
                onClick={() => setPickedId(item.localChapterId)}
              >
                {item.title}
              </button>
            ))}
          </div>
        )}
        <h3 className="font-medium">{conflict.title}</h3>
        {project && cloudId ? (
          <ConflictCompare
            key={conflict.localChapterId}
            project={project}
            cloudId={cloudId}
            conflict={conflict}
          />
        ) : (
          <p className="text-sm">{t("cloudSync.openProjectToCompare")}</p>
        )}
        <p className="text-xs text-muted-foreground">{t("cloudSync.hint")}</p>
        <div className="flex justify-end">
          <button type="button" className="rounded-md border px-3 py-1.5 text-sm" onClick={decideLater}>
            {t("cloudSync.decideLater")}
          </button>
        </div>
      </div>
    </div>
  );
}
