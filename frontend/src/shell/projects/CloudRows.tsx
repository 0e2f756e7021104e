// SPDX-License-Identifier: MIT
// The project screen's cloud rows for a signed-in writer: a local project's sync controls, the collapsible
// list of cloud projects and the progress overlay of a running sync.

import {
  ChevronDown,
  ChevronRight,
  Cloud,
  CloudDownload,
  CloudUpload,
  Loader2,
  RefreshCw,
  X,
} from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import type { CloudProject } from "@/cloud/cloudSyncClient";
import { useCloudSyncStore } from "@/cloud/cloudSyncStore";

import { downloadCloudProject, pullLocalProject, pushLocalProject, uploadLocalProject } from "./cloudActions";

/** The age text of a card, shared with the recent strip. */
type AgeText = (time: string) => string;

const iconButton = "rounded p-1 hover:bg-accent disabled:opacity-50";

/**
 * A local project's cloud controls: when paired, the badge and the push and pull buttons; else the upload
 * button, disabled while this project uploads or any sync runs. `labelled` shows texts beside the icons.
 */
export function ProjectSyncControls({ path, labelled = false }: { path: string; labelled?: boolean }) {
  const { t } = useTranslation();
  const synced = useCloudSyncStore((state) => path in state.syncedProjects);
  const isSyncing = useCloudSyncStore((state) => state.isSyncing);
  const [uploading, setUploading] = useState(false);
  const stop = (event: React.SyntheticEvent) => event.stopPropagation();
  const button = labelled
    ? "flex items-center gap-1 rounded-md border px-2 py-1 text-xs hover:bg-accent disabled:opacity-50"
    : iconButton;

  if (!synced) {
    const upload = async () => {
      setUploading(true);
      await uploadLocalProject(path);
      setUploading(false);
    };
    return (
      <button
        type="button"
        title={t("projectView.syncToCloud")}
        aria-label={t("projectView.syncToCloud")}
        className={button}
        disabled={uploading || isSyncing}
        onClick={(event) => {
          stop(event);
          void upload();
        }}
        onKeyDown={stop}
      >
        {uploading ? (
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
        ) : (
          <CloudUpload className="h-4 w-4" aria-hidden />
        )}
        {labelled && t("projectView.syncToCloud")}
      </button>
    );
  }
  const actions = [
    { label: "projectView.pushChanges", Icon: CloudUpload, run: pushLocalProject },
    { label: "projectView.pullChanges", Icon: CloudDownload, run: pullLocalProject },
  ] as const;
  return (
    <span className="flex items-center gap-1">
      <span
        title={t("projectView.syncedToCloudBadge")}
        className="flex items-center gap-1 rounded-full bg-primary/15 px-2 py-0.5 text-xs text-primary"
      >
        <Cloud className="h-3.5 w-3.5" aria-hidden />
        {labelled ? (
          t("projectView.synced")
        ) : (
          <span className="sr-only">{t("projectView.syncedToCloudBadge")}</span>
        )}
      </span>
      {actions.map(({ label, Icon, run }) => (
        <button
          key={label}
          type="button"
          title={t(label)}
          aria-label={t(label)}
          className={button}
          disabled={isSyncing}
          onClick={(event) => {
            stop(event);
            void run(path);
          }}
          onKeyDown={stop}
        >
          <Icon className="h-4 w-4" aria-hidden />
          {labelled && t(label)}
        </button>
      ))}
    </span>
  );
}

function CloudCard({ project, age }: { project: CloudProject; age: AgeText }) {
  const [downloading, setDownloading] = useState(false);
  const isSyncing = useCloudSyncStore((state) => state.isSyncing);
  const download = async () => {
    setDownloading(true);
    await downloadCloudProject(project);
    setDownloading(false);
  };
  return (
    <button
      type="button"
      title={project.name}
      data-cloud-project={project.id}
      disabled={isSyncing}
      className="relative flex h-[120px] w-[150px] shrink-0 flex-col justify-between rounded-lg border border-white/10 bg-card/90 p-3 text-left text-card-foreground hover:border-primary disabled:opacity-70"
      onClick={() => void download()}
    >
      <span className="line-clamp-3 font-medium">{project.name}</span>
      <span className="flex items-center justify-between text-xs text-muted-foreground">
        {age(project.updatedAt)}
        {downloading ? (
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
        ) : (
          <Cloud className="h-4 w-4" aria-hidden />
        )}
      </span>
    </button>
  );
}

export function CloudProjectsSection({ age }: { age: AgeText }) {
  const { t } = useTranslation();
  const [expanded, setExpanded] = useState(false);
  const { cloudProjects, isLoading, error } = useCloudSyncStore();
  const Chevron = expanded ? ChevronDown : ChevronRight;

  let body;
  if (isLoading) {
    body = <p className="text-sm text-white/70">{t("projectView.loadingCloudProjects")}</p>;
  } else if (cloudProjects.length === 0) {
    body = (
      <div className="text-sm text-white/70">
        <p>{t("projectView.noCloudProjects")}</p>
        <p className="text-xs">{t("projectView.noCloudProjectsHint")}</p>
      </div>
    );
  } else {
    body = (
      <div className="flex flex-wrap gap-3" data-testid="cloud-projects">
        {cloudProjects.map((project) => (
          <CloudCard key={project.id} project={project} age={age} />
        ))}
      </div>
    );
  }
  return (
    <section className="w-full max-w-2xl">
      <div className="mb-3 flex items-center justify-between">
        <button
          type="button"
          aria-expanded={expanded}
          className="flex items-center gap-1 text-lg font-semibold text-white"
          onClick={() => setExpanded(!expanded)}
        >
          <Chevron className="h-5 w-5" aria-hidden />
          {t("projectView.cloudProjects")}
        </button>
        {expanded && (
          <button
            type="button"
            title={t("projectView.refreshCloudProjects")}
            aria-label={t("projectView.refreshCloudProjects")}
            className="rounded-full bg-white/10 p-1 text-white hover:bg-white/20"
            onClick={() => void useCloudSyncStore.getState().loadCloudProjects()}
          >
            <RefreshCw className="h-4 w-4" aria-hidden />
          </button>
        )}
      </div>
      {expanded && (
        <>
          {error && (
            <div
              role="alert"
              className="mb-3 flex items-start justify-between gap-2 rounded-md bg-red-500/20 p-2 text-sm text-white"
            >
              <span>{error}</span>
              <button
                type="button"
                title={t("projectView.dismissError")}
                aria-label={t("projectView.dismissError")}
                onClick={() => useCloudSyncStore.getState().clearError()}
              >
                <X className="h-4 w-4" aria-hidden />
              </button>
            </div>
          )}
          {body}
        </>
      )}
    </section>
  );
}

export function SyncProgressOverlay() {
  const { t } = useTranslation();
  const progress = useCloudSyncStore((state) => (state.isSyncing ? state.syncProgress : null));
  if (!progress) return null;
  const percent = Math.min(100, Math.max(0, progress.progress));
  return (
    <div
      className="fixed inset-0 z-40 flex items-center justify-center bg-black/50"
      data-testid="sync-progress"
    >
      <div className="w-80 rounded-lg bg-card p-5 text-card-foreground shadow-2xl">
        <div className="mb-2 font-medium">{t("projectView.syncing")}</div>
        <div
          className="h-2 w-full overflow-hidden rounded bg-muted"
          role="progressbar"
          aria-valuenow={percent}
          aria-valuemin={0}
          aria-valuemax={100}
        >
          <div className="h-full bg-primary transition-[width]" style={{ width: `${percent}%` }} />
        </div>
        <div className="mt-2 text-xs text-muted-foreground">{progress.message}</div>
      </div>
    </div>
  );
}
