// SPDX-License-Identifier: MIT
// The versions panel: the project's automatic edit history and its saved versions, with restoring,
// deleting and comparing. It reloads its lists on opening, when the active chapter changes and after
// every change it makes.

import { X } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { Project, RevisionSummary, VersionSummary } from "@/api/records";
import { dialog } from "@/bridge";
import i18n from "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { EditHistoryTab } from "./EditHistoryTab";
import { SavedVersionsTab } from "./SavedVersionsTab";
import { restoreRevision, restoreVersion, storedAuthor, takeVersion } from "./versionActions";
import { orderPair, type CompareSide } from "./versionCompare";
import { VersionCompareView } from "./VersionCompareView";
import { groupedNumber, toggleTick, versionAge } from "./versionFormat";

interface VersionControlPanelProps {
  isOpen: boolean;
  onClose: () => void;
  /** Opens on the saved versions with a snapshot description ready to save. */
  startWithSnapshot: boolean;
}

type Tab = "revisions" | "versions";

interface Lists {
  versions: VersionSummary[];
  latest: VersionSummary | null;
  revisions: RevisionSummary[];
}

const REVISION_LIMIT = 50;

function say(key: string, values?: Record<string, unknown>): Promise<void> {
  return dialog.message(i18n.t(key, values));
}

async function readLists(project: Project): Promise<Lists> {
  const [versions, latest, revisions] = await Promise.all([
    CommandApi.getVersions(project.id, project.path),
    CommandApi.getLatestVersion(project.id, project.path),
    CommandApi.getRevisions(project.id, project.path, null, REVISION_LIMIT),
  ]);
  return { versions, latest, revisions };
}

/** The panel's lists, loaded on opening and when the active chapter changes; `reload` reads them again. */
function useLists(project: Project) {
  const activeChapterId = useProjectStore((state) => state.activeChapterId);
  const [lists, setLists] = useState<Lists>({ versions: [], latest: null, revisions: [] });
  const [loading, setLoading] = useState(true);
  const reload = useCallback(
    () =>
      readLists(project)
        .then(setLists)
        .catch((error: unknown) => console.error("Failed to load versions:", error))
        .finally(() => setLoading(false)),
    [project],
  );
  useEffect(() => {
    void reload();
  }, [reload, activeChapterId]);
  return { ...lists, loading, reload };
}

function Summary({ tab, lists }: { tab: Tab; lists: Lists }) {
  const { t } = useTranslation();
  const words = (count: number) =>
    t("versionControl.wordCount", { words: groupedNumber(count, i18n.language) });
  const newest = lists.revisions[0];
  if (tab === "revisions" && newest) {
    return (
      <div className="border-b px-5 py-2 text-sm" data-summary="revision">
        <span className="text-muted-foreground">{t("versionControl.lastAutoSaved")}</span> ·{" "}
        {newest.change_description} · {versionAge(newest.created_at)} · {words(newest.word_count)}
      </div>
    );
  }
  if (tab === "versions" && lists.latest) {
    const latest = lists.latest;
    return (
      <div className="border-b px-5 py-2 text-sm" data-summary="version">
        <span className="text-muted-foreground">{t("versionControl.lastSavedVersion")}</span> ·{" "}
        {t("versionControl.versionNumber", { number: latest.version_number })} ·{" "}
        {versionAge(latest.created_at)} ·{" "}
        {t("versionControl.chapterCount", { chapters: groupedNumber(latest.total_chapters, i18n.language) })}{" "}
        · {words(latest.total_words)}
      </div>
    );
  }
  return null;
}

function PanelBody({ project, onClose, startWithSnapshot }: { project: Project } & VersionControlPanelProps) {
  const { t } = useTranslation();
  const lists = useLists(project);
  const [tab, setTab] = useState<Tab>(startWithSnapshot ? "versions" : "revisions");
  const [creating, setCreating] = useState(false);
  const [description, setDescription] = useState(() =>
    startWithSnapshot ? t("versionControl.snapshotDefaultName", { date: new Date().toLocaleString() }) : "",
  );
  const [author, setAuthor] = useState(storedAuthor);
  const [ticked, setTicked] = useState<string[]>([]);
  const [pair, setPair] = useState<[CompareSide, CompareSide] | null>(null);

  const create = async () => {
    if (description.trim() === "") {
      await say("versionControl.provideDescription");
      return;
    }
    setCreating(true);
    try {
      await takeVersion(project, description, author);
      setDescription("");
      await lists.reload();
      await say("versionControl.created");
    } catch (error) {
      await say("versionControl.failedCreate", { error: errorText(error) });
    } finally {
      setCreating(false);
    }
  };

  const putRevisionBack = async (revision: RevisionSummary) => {
    const title = revision.chapter_title ?? t("versionControl.thisChapter");
    if (!(await dialog.ask(t("versionControl.confirmRestoreRevision", { title })))) return;
    try {
      await restoreRevision(project, revision);
      await lists.reload();
    } catch (error) {
      await say("versionControl.failedRestoreRevision", { error: errorText(error) });
    }
  };

  const putVersionBack = async (version: VersionSummary) => {
    const number = { number: version.version_number };
    if (!(await dialog.ask(t("versionControl.confirmRestore", number)))) return;
    try {
      await restoreVersion(project, version);
    } catch (error) {
      await say("versionControl.failedRestore", { error: errorText(error) });
      return;
    }
    await say("versionControl.restored", number);
    onClose();
  };

  const remove = async (version: VersionSummary) => {
    if (!(await dialog.ask(t("versionControl.confirmDelete", { number: version.version_number })))) return;
    try {
      await CommandApi.deleteVersion(version.id, project.path);
      await lists.reload();
    } catch (error) {
      await say("versionControl.failedDelete", { error: errorText(error) });
    }
  };

  const compareTicked = () => {
    const [first, second] = ticked.map((id) => lists.versions.find((version) => version.id === id));
    if (first && second) setPair(orderPair(first, second));
  };

  const tabButton = (id: Tab, key: string, count: number) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      className={`px-3 py-2 text-sm ${tab === id ? "border-b-2 border-primary font-semibold" : "text-muted-foreground"}`}
      onClick={() => setTab(id)}
    >
      {t(key)} ({count})
    </button>
  );

  let content;
  if (tab === "revisions") {
    content = (
      <EditHistoryTab
        revisions={lists.revisions}
        loading={lists.loading}
        onRestore={(r) => void putRevisionBack(r)}
      />
    );
  } else if (pair) {
    content = <VersionCompareView project={project} pair={pair} onBack={() => setPair(null)} />;
  } else {
    content = (
      <SavedVersionsTab
        versions={lists.versions}
        latestId={lists.latest?.id ?? null}
        loading={lists.loading}
        creating={creating}
        description={description}
        author={author}
        ticked={ticked}
        selectDescription={startWithSnapshot}
        onDescription={setDescription}
        onAuthor={setAuthor}
        onCreate={() => void (creating ? undefined : create())}
        onTick={(id) => setTicked((current) => toggleTick(current, id))}
        onCompareTicked={compareTicked}
        onCompareWithCurrent={(version) => setPair(orderPair(version, "current"))}
        onRestore={(version) => void putVersionBack(version)}
        onDelete={(version) => void remove(version)}
      />
    );
  }

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t("versionControl.title")}
        data-testid="version-control"
        data-tab={tab}
        className="flex h-[85vh] w-full max-w-5xl flex-col rounded-lg border bg-card text-card-foreground shadow-2xl"
      >
        <header className="flex items-center justify-between border-b px-5 py-3">
          <div>
            <h2 className="text-lg font-semibold">{t("versionControl.title")}</h2>
            <p className="text-sm text-muted-foreground">{project.name}</p>
          </div>
          <button
            type="button"
            title={t("versionControl.close")}
            aria-label={t("versionControl.close")}
            className="rounded p-1 hover:bg-accent"
            onClick={onClose}
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </header>
        <Summary tab={tab} lists={lists} />
        <div role="tablist" className="flex border-b px-5">
          {tabButton("revisions", "versionControl.editHistoryTab", lists.revisions.length)}
          {tabButton("versions", "versionControl.savedVersionsTab", lists.versions.length)}
        </div>
        <div className="flex min-h-0 flex-1 flex-col overflow-y-auto px-5 py-4">{content}</div>
        <footer className="border-t px-5 py-2 text-xs text-muted-foreground">
          {tab === "revisions"
            ? t("versionControl.revisionsFooter", { tab: t("versionControl.savedVersionsTab") })
            : t("versionControl.versionsFooter")}
        </footer>
      </div>
    </div>
  );
}

export function VersionControlPanel(props: VersionControlPanelProps) {
  const project = useProjectStore((state) => state.currentProject);
  if (!props.isOpen || !project) return null;
  // A snapshot request while open starts the panel afresh on the saved versions.
  return <PanelBody key={`${project.id}:${props.startWithSnapshot}`} project={project} {...props} />;
}
