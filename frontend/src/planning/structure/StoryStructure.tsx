// SPDX-License-Identifier: MIT
// The structure view: numbered acts and ordered story beats, each on its own tab, with "Add" for the tab
// shown and the beats' progress bar.

import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { InlineForm } from "@/workspace/InlineTitleForm";
import { usePlanningStore } from "@/stores/planningStore";

import { logFailure } from "../shared/logFailure";
import { nextOrderIndex } from "../shared/ordering";
import { AddButton } from "../shared/PanelHeader";
import { StoreError } from "../shared/StoreError";
import { ActList } from "./ActList";
import { BeatList } from "./BeatList";
import { newActNumber } from "./structureRules";

type Tab = "acts" | "beats";

const store = usePlanningStore.getState;

export function StoryStructure({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>("acts");
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => {
    logFailure(store().loadActs(projectId));
    logFailure(store().loadStoryBeats(projectId));
  }, [projectId]);

  const create = async ([name = "", number = ""]: string[]) => {
    if (tab === "acts") {
      await store().createAct(projectId, name, newActNumber(number, store().acts.length));
    } else {
      await store().createStoryBeat(projectId, name, undefined, nextOrderIndex(store().storyBeats));
    }
    setFormOpen(false);
  };

  const tabButton = (id: Tab, label: string, demoId?: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      data-demo-id={demoId}
      className={`border-b-2 px-3 py-2 text-sm ${
        tab === id ? "border-primary font-medium text-foreground" : "border-transparent text-muted-foreground"
      }`}
      onClick={() => {
        setTab(id);
        setFormOpen(false);
      }}
    >
      {label}
    </button>
  );

  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="story-structure">
      <header className="flex items-center justify-between border-b px-4">
        <div role="tablist" className="flex">
          {tabButton("acts", t("structure.acts"))}
          {tabButton("beats", t("structure.beats"), "structure-beats-tab")}
        </div>
        <AddButton label={t("structure.add")} onClick={() => setFormOpen(true)} />
      </header>
      <StoreError />
      {formOpen && (
        <InlineForm
          key={tab}
          className="border-b p-3"
          fields={
            tab === "acts"
              ? [
                  { placeholder: t("structure.actName") },
                  { placeholder: t("structure.actNumber"), type: "number" },
                ]
              : [{ placeholder: t("structure.beatName") }]
          }
          onCreate={(values) => logFailure(create(values))}
          onCancel={() => setFormOpen(false)}
        />
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {tab === "acts" ? <ActList projectId={projectId} /> : <BeatList projectId={projectId} />}
      </div>
    </div>
  );
}
