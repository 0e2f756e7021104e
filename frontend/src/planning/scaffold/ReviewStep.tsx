// SPDX-License-Identifier: MIT
// The generated outline: its chapters (editable in place), the pacing and character charts, and the
// buttons that go back to the chat or create the chapters.

import { MessageSquare, Pencil, Wand2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";

import { ChapterCard } from "./ChapterCard";
import { ScaffoldCharacterChart } from "./ScaffoldCharacterChart";
import { ScaffoldPacingChart } from "./ScaffoldPacingChart";
import type { ProposalChapter } from "./scaffoldModel";
import type { ReviewTab, ScaffoldStore } from "./scaffoldStore";

const TABS: ReadonlyArray<{ id: ReviewTab; label: string; demoId: string }> = [
  { id: "chapters", label: "magicScaffold.tabChapters", demoId: "scaffold-tab-chapters" },
  { id: "pacing", label: "magicScaffold.tabPacing", demoId: "scaffold-tab-pacing" },
  { id: "characters", label: "magicScaffold.tabCharacters", demoId: "scaffold-tab-characters" },
];

const footerButton =
  "flex items-center gap-1.5 rounded-md border px-3 py-1.5 text-sm hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50";

export function ReviewStep({ store, onCreated }: { store: ScaffoldStore; onCreated: () => void }) {
  const { t } = useTranslation();
  const proposal = useStore(store, (state) => state.proposal);
  const tab = useStore(store, (state) => state.reviewTab);
  const editing = useStore(store, (state) => state.editing);
  const creating = useStore(store, (state) => state.creating);
  const naming = useStore(store, (state) => state.settings.namingStyle);
  if (!proposal) return null;
  const { setReviewTab, setEditing, updateProposal, discuss, createChapters } = store.getState();

  const changeChapter = (index: number, chapter: ProposalChapter) =>
    updateProposal({
      ...proposal,
      chapters: proposal.chapters.map((current, at) => (at === index ? chapter : current)),
    });

  const create = async () => {
    if (await createChapters()) onCreated();
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="border-b px-5 pt-3">
        <h3 className="text-lg font-semibold">{t("magicScaffold.reviewTitle")}</h3>
        <p className="text-sm text-muted-foreground" data-scaffold-totals>
          {t("magicScaffold.reviewTotals", {
            count: proposal.chapters.length,
            words: proposal.totalWordCount.toLocaleString(),
          })}
        </p>
        <div role="tablist" className="mt-2 flex">
          {TABS.map((entry) => (
            <button
              key={entry.id}
              type="button"
              role="tab"
              aria-selected={tab === entry.id}
              data-demo-id={entry.demoId}
              className={`border-b-2 px-3 py-2 text-sm ${
                tab === entry.id
                  ? "border-purple-600 font-medium text-foreground"
                  : "border-transparent text-muted-foreground"
              }`}
              onClick={() => setReviewTab(entry.id)}
            >
              {t(entry.label)}
            </button>
          ))}
        </div>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-5" data-demo-id="scaffold-review-scroll">
        {tab === "chapters" && (
          <div className="flex flex-col gap-4">
            <div className="rounded-lg bg-muted p-4 text-sm">
              <p>{proposal.overallSummary}</p>
              {proposal.themes.length > 0 && (
                <p className="mt-2">
                  <span className="font-medium">{t("magicScaffold.themes")}</span>{" "}
                  {proposal.themes.join(", ")}
                </p>
              )}
            </div>
            <ol className="flex flex-col gap-3" data-demo-id="scaffold-chapters-list">
              {proposal.chapters.map((chapter, index) => (
                <ChapterCard
                  key={index}
                  chapter={chapter}
                  naming={naming}
                  editing={editing}
                  onChange={(changed) => changeChapter(index, changed)}
                />
              ))}
            </ol>
          </div>
        )}
        {tab === "pacing" && <ScaffoldPacingChart proposal={proposal} />}
        {tab === "characters" && <ScaffoldCharacterChart proposal={proposal} />}
      </div>
      <div className="flex items-center justify-between gap-3 border-t px-5 py-3">
        <div className="flex gap-2">
          <button type="button" className={footerButton} disabled={creating} onClick={discuss}>
            <MessageSquare className="h-4 w-4" aria-hidden />
            {t("magicScaffold.discuss")}
          </button>
          <button
            type="button"
            className={footerButton}
            disabled={creating}
            onClick={() => setEditing(!editing)}
          >
            <Pencil className="h-4 w-4" aria-hidden />
            {editing ? t("magicScaffold.doneEditing") : t("magicScaffold.editScaffold")}
          </button>
        </div>
        <button
          type="button"
          data-demo-id="scaffold-create-chapters"
          disabled={creating}
          className="flex items-center gap-1.5 rounded-md bg-purple-600 px-4 py-2 text-sm font-medium text-white hover:bg-purple-700 disabled:cursor-not-allowed disabled:opacity-50"
          onClick={() => void create()}
        >
          <Wand2 className="h-4 w-4" aria-hidden />
          {creating ? t("magicScaffold.creating") : t("magicScaffold.create")}
        </button>
      </div>
    </div>
  );
}
