// SPDX-License-Identifier: MIT
// The magic scaffold's planning page: what it does, a note on the project's chapters, and the button that
// opens the scaffold dialog. The dialog's state lives in the page, so closing and reopening it returns to
// where the writer left it.

import { ListTree, MessagesSquare, Sparkles, Wand2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import type { Project } from "@/api/records";
import { useProjectStore } from "@/stores/projectStore";

import { MagicScaffoldDialog } from "./MagicScaffoldDialog";
import { createScaffoldStore } from "./scaffoldStore";

export function MagicScaffold() {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  if (!project) {
    return (
      <div className="flex h-full items-center justify-center text-sm text-muted-foreground">
        {t("magicScaffold.noProject")}
      </div>
    );
  }
  return <ScaffoldPage key={project.id} project={project} />;
}

function ScaffoldPage({ project }: { project: Project }) {
  const { t } = useTranslation();
  const [store] = useState(() => createScaffoldStore(project.id, project.path));
  const [open, setOpen] = useState(false);
  const chapterCount = useProjectStore((state) => state.chapters.length);
  const features = [
    {
      icon: MessagesSquare,
      title: "magicScaffold.featureCollaborative",
      text: "magicScaffold.featureCollaborativeText",
    },
    { icon: ListTree, title: "magicScaffold.featureDetailed", text: "magicScaffold.featureDetailedText" },
    { icon: Sparkles, title: "magicScaffold.featureInstant", text: "magicScaffold.featureInstantText" },
  ];
  return (
    <div className="h-full overflow-y-auto" data-testid="magic-scaffold">
      <div className="mx-auto flex max-w-3xl flex-col items-center gap-6 px-6 py-12 text-center">
        <Wand2 className="h-12 w-12 text-purple-600" aria-hidden />
        <div>
          <h1 className="text-2xl font-bold">{t("magicScaffold.title")}</h1>
          <p className="text-muted-foreground">{t("magicScaffold.pageSubtitle")}</p>
        </div>
        <p className="text-sm">{t("magicScaffold.pageText")}</p>
        <div className="grid w-full gap-3 sm:grid-cols-3">
          {features.map(({ icon: Icon, title, text }) => (
            <div key={title} className="rounded-lg border p-4 text-left">
              <Icon className="mb-2 h-5 w-5 text-purple-600" aria-hidden />
              <h2 className="text-sm font-semibold">{t(title)}</h2>
              <p className="text-xs text-muted-foreground">{t(text)}</p>
            </div>
          ))}
        </div>
        {chapterCount > 0 && (
          <p className="rounded-md bg-blue-50 px-3 py-2 text-sm text-blue-800">
            {"ℹ️ "}
            {t("magicScaffold.existingNote", { count: chapterCount })}
          </p>
        )}
        <button
          type="button"
          data-demo-id="scaffold-begin"
          className="rounded-lg bg-purple-600 px-6 py-3 font-medium text-white hover:bg-purple-700"
          onClick={() => setOpen(true)}
        >
          {t("magicScaffold.startButton")}
        </button>
      </div>
      {open && <MagicScaffoldDialog store={store} onClose={() => setOpen(false)} />}
    </div>
  );
}
