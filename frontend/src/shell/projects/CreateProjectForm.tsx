// SPDX-License-Identifier: MIT
// The project screen's create form: a name and a parent folder (the one chosen, else Documents).

import { FolderOpen } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import { dialog, path } from "@/bridge";
import { useProjectStore } from "@/stores/projectStore";

import { isUsableProjectName, projectFolderPath } from "./projectFolder";

/** The folder picker of the form; null when cancelled. */
async function pickFolder(title: string): Promise<string | null> {
  const picked = await dialog.open({ directory: true, multiple: false, title });
  return typeof picked === "string" ? picked : null;
}

async function documentsFolder(): Promise<string | null> {
  try {
    return await path.documentDir();
  } catch (error) {
    console.warn("The documents folder could not be resolved:", error);
    return null;
  }
}

export function CreateProjectForm({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const [name, setName] = useState("");
  const [folder, setFolder] = useState<string | null>(null);

  const close = () => {
    setName("");
    setFolder(null);
    onClose();
  };

  const chooseFolder = async () => {
    try {
      const picked = await pickFolder(t("projectView.selectLocation"));
      if (picked) setFolder(picked);
    } catch (error) {
      console.error("Failed to choose a folder:", error);
    }
  };

  const create = async () => {
    if (name.trim() === "") return;
    if (!isUsableProjectName(name)) {
      await dialog.message(t("projectView.failedToCreate", { error: t("projectView.unusableName") }), {
        kind: "error",
      });
      return;
    }
    try {
      const parent =
        folder ?? (await documentsFolder()) ?? (await pickFolder(t("projectView.selectLocation")));
      if (!parent) return;
      await useProjectStore.getState().createProject(name, projectFolderPath(parent, name));
      close();
    } catch (error) {
      await dialog.message(t("projectView.failedToCreate", { error: errorText(error) }), { kind: "error" });
    }
  };

  return (
    <form
      className="w-full max-w-md rounded-lg border border-white/10 bg-card/95 p-6 text-card-foreground shadow-2xl"
      data-testid="create-project-form"
      onSubmit={(event) => {
        event.preventDefault();
        void create();
      }}
    >
      <h2 className="text-xl font-semibold">{t("projectView.createNewProject")}</h2>
      <label className="mt-4 block text-sm font-medium" htmlFor="new-project-name">
        {t("projectView.projectName")}
      </label>
      <input
        id="new-project-name"
        autoFocus
        className="mt-1 w-full rounded-md border bg-background px-3 py-2 text-foreground"
        placeholder={t("projectView.namePlaceholder")}
        value={name}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Escape") close();
        }}
      />
      <div className="mt-3 flex items-center justify-between gap-2 text-sm text-muted-foreground">
        <span className="truncate" title={folder ?? undefined}>
          {folder ? t("projectView.saveTo", { path: folder }) : t("projectView.savesToDocuments")}
        </span>
        <button
          type="button"
          className="flex shrink-0 items-center gap-1 text-primary hover:underline"
          onClick={() => void chooseFolder()}
        >
          <FolderOpen className="h-4 w-4" aria-hidden />
          {t("projectView.chooseFolder")}
        </button>
      </div>
      <div className="mt-6 flex justify-end gap-2">
        <button type="button" className="rounded-md border px-4 py-2 hover:bg-accent" onClick={close}>
          {t("projectView.cancel")}
        </button>
        <button
          type="submit"
          className="rounded-md bg-primary px-4 py-2 font-medium text-primary-foreground hover:opacity-90"
        >
          {t("projectView.create")}
        </button>
      </div>
    </form>
  );
}
