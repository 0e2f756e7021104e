// SPDX-License-Identifier: MIT
// The administrator's update diagnostics: the running version beside the published manifest, the verdict,
// and a button that starts the ordinary update check.

import { useCallback, useEffect, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import { app, emit } from "@/bridge";
import { CHECK_UPDATES_EVENT } from "@/updates/useUpdateNotifier";

import {
  compareVersions,
  fetchUpdateManifest,
  type UpdateManifest,
  type VersionVerdict,
} from "./updateManifest";

const COMMIT_SHOWN = 7;

type Loaded<T> = { state: "loading" } | { state: "failed"; error: string } | { state: "done"; value: T };

interface FetchedManifest {
  manifest: UpdateManifest;
  fetchedAt: Date;
}

function useInstalledVersion(): Loaded<string> {
  const [installed, setInstalled] = useState<Loaded<string>>({ state: "loading" });
  useEffect(() => {
    let live = true;
    app
      .getVersion()
      .then((value) => live && setInstalled({ state: "done", value }))
      .catch((error: unknown) => live && setInstalled({ state: "failed", error: errorText(error) }));
    return () => {
      live = false;
    };
  }, []);
  return installed;
}

function usePublishedManifest(): [Loaded<FetchedManifest>, () => void] {
  const [published, setPublished] = useState<Loaded<FetchedManifest>>({ state: "loading" });
  const fetchNow = useCallback(() => {
    fetchUpdateManifest()
      .then((manifest) => setPublished({ state: "done", value: { manifest, fetchedAt: new Date() } }))
      .catch((error: unknown) => setPublished({ state: "failed", error: errorText(error) }));
  }, []);
  useEffect(fetchNow, [fetchNow]);
  const refresh = () => {
    setPublished({ state: "loading" });
    fetchNow();
  };
  return [published, refresh];
}

function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="rounded-md border p-3">
      <div className="text-xs uppercase text-muted-foreground">{title}</div>
      <div className="mt-1 space-y-1 text-sm">{children}</div>
    </div>
  );
}

function PublishedDetails({ fetched }: { fetched: FetchedManifest }) {
  const { t } = useTranslation();
  const { manifest } = fetched;
  const released = manifest.released ?? manifest.pub_date;
  return (
    <>
      <div className="font-mono text-lg" data-published-version>
        v{manifest.version}
      </div>
      <div className="text-xs text-muted-foreground">
        {manifest.build !== undefined && t("settingsModal.updates.build", { build: manifest.build })}
        {manifest.commit &&
          t("settingsModal.updates.commit", { commit: manifest.commit.slice(0, COMMIT_SHOWN) })}
        {released && t("settingsModal.updates.released", { date: new Date(released).toLocaleString() })}
      </div>
      <div className="text-xs text-muted-foreground">
        {t("settingsModal.updates.fetched", { time: fetched.fetchedAt.toLocaleTimeString() })}
      </div>
    </>
  );
}

const VERDICT_TEXTS: Record<VersionVerdict, [string, string]> = {
  upToDate: ["settingsModal.updates.upToDate", "settingsModal.updates.upToDateNote"],
  updateAvailable: ["settingsModal.updates.updateAvailable", "settingsModal.updates.updateAvailableNote"],
  devAhead: ["settingsModal.updates.devAhead", "settingsModal.updates.devAheadNote"],
};

function Verdict({ verdict }: { verdict: VersionVerdict }) {
  const { t } = useTranslation();
  const [title, note] = VERDICT_TEXTS[verdict];
  return (
    <div className="rounded-md border bg-muted/40 p-3 text-sm" data-verdict={verdict}>
      <div className="font-semibold">{t(title)}</div>
      <div className="text-muted-foreground">{t(note)}</div>
    </div>
  );
}

function checkForUpdatesNow(): void {
  emit(CHECK_UPDATES_EVENT).catch((error: unknown) => console.error("emit menu:check-updates failed", error));
}

export function UpdateDiagnostics() {
  const { t } = useTranslation();
  const installed = useInstalledVersion();
  const [published, refresh] = usePublishedManifest();
  const publishedVersion = published.state === "done" ? published.value.manifest.version : undefined;
  const verdict =
    installed.state === "done" && typeof publishedVersion === "string"
      ? compareVersions(installed.value, publishedVersion)
      : null;
  const manifest = published.state === "done" ? published.value.manifest : undefined;

  return (
    <div className="space-y-4" data-settings-tab="updates">
      <div className="flex items-center justify-between">
        <h3 className="text-lg font-semibold">{t("settingsModal.updates.title")}</h3>
        <button
          type="button"
          className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
          onClick={refresh}
        >
          {t("settingsModal.updates.refresh")}
        </button>
      </div>
      <div className="grid grid-cols-2 gap-3">
        <Card title={t("settingsModal.updates.installed")}>
          {installed.state === "loading" && t("settingsModal.updates.loading")}
          {installed.state === "failed" && <span className="text-red-600">{installed.error}</span>}
          {installed.state === "done" && (
            <div className="font-mono text-lg" data-installed-version>
              v{installed.value}
            </div>
          )}
        </Card>
        <Card title={t("settingsModal.updates.latest")}>
          {published.state === "loading" && t("settingsModal.updates.fetching")}
          {published.state === "failed" && (
            <span className="text-red-600">
              {t("settingsModal.updates.fetchFailed", { error: published.error })}
            </span>
          )}
          {published.state === "done" && <PublishedDetails fetched={published.value} />}
        </Card>
      </div>
      {verdict && <Verdict verdict={verdict} />}
      <div className="flex items-center gap-3 text-sm">
        <button
          type="button"
          className="rounded-md bg-primary px-3 py-1 text-primary-foreground"
          onClick={checkForUpdatesNow}
        >
          {t("settingsModal.updates.checkNow")}
        </button>
        <span className="text-muted-foreground">{t("settingsModal.updates.sameFlow")}</span>
      </div>
      {manifest?.platforms !== undefined && (
        <details className="text-xs">
          <summary className="cursor-pointer">{t("settingsModal.updates.payload")}</summary>
          <pre className="mt-2 overflow-x-auto rounded bg-muted p-2">{JSON.stringify(manifest, null, 2)}</pre>
        </details>
      )}
    </div>
  );
}
