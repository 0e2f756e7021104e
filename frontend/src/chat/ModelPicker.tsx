// SPDX-License-Identifier: MIT
// The model choice: administrators pick from the service's text models, everybody else sees the fixed
// label and stays on the policy's default.

import { ChevronDown } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { useChatStore } from "@/stores/chatStore";
import { modelsOf, readDisabledModels, visibleModels, type ModelInfo } from "@/stores/modelChoice";
import { DEFAULT_TEXT_MODEL } from "@/stores/workspaceStorage";

/** The policy is asked for on mount and whenever the administrator flag changes. */
export function useModelPolicy(isAdmin: boolean): void {
  const serverDefault = useChatStore((state) => state.serverDefaultModel);
  const selected = useChatStore((state) => state.selectedModel);
  useEffect(() => {
    void useChatStore.getState().loadModelPolicy(isAdmin);
  }, [isAdmin]);
  useEffect(() => {
    const pinned = serverDefault ?? DEFAULT_TEXT_MODEL;
    if (!isAdmin && selected !== pinned) useChatStore.getState().setModel(pinned);
  }, [isAdmin, serverDefault, selected]);
}

/** The service's text models, asked for once per panel life. */
function useTextModels(): ModelInfo[] {
  const [models, setModels] = useState<ModelInfo[]>([]);
  useEffect(() => {
    let live = true;
    void CommandApi.getModels("text").then((entries) => {
      const found = modelsOf(entries);
      if (found.length === 0) console.log("Using fallback models");
      if (live) setModels(found);
    });
    return () => {
      live = false;
    };
  }, []);
  return models;
}

export function ModelPicker() {
  const { t } = useTranslation();
  const models = useTextModels();
  const selected = useChatStore((state) => state.selectedModel);
  const showAll = useChatStore((state) => state.showAllModels);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const listed = visibleModels(models, readDisabledModels(), search, showAll);
  const chosenName = models.find((model) => model.id === selected)?.name ?? selected;

  return (
    <div className="relative px-3 py-1" data-model-picker>
      <button
        type="button"
        title={t("rightSidebar.chooseModel")}
        onClick={() => setOpen(!open)}
        className="flex w-full items-center justify-between rounded border border-gray-200 px-2 py-1 text-xs"
      >
        <span className="truncate" data-selected-model={selected}>
          {chosenName}
        </span>
        <ChevronDown className="h-3 w-3" aria-hidden />
      </button>
      {open && (
        <div className="absolute left-3 right-3 z-30 mt-1 rounded border border-gray-200 bg-white p-2 shadow-lg">
          <input
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder={t("rightSidebar.searchModels")}
            className="mb-1 w-full rounded border px-2 py-1 text-xs"
          />
          <label className="mb-1 flex items-center gap-1 text-xs">
            <input
              type="checkbox"
              checked={showAll}
              onChange={(event) => useChatStore.getState().setShowAllModels(event.target.checked)}
            />
            {t("rightSidebar.showAllModels")}
          </label>
          <ul className="max-h-60 overflow-y-auto">
            {listed.length === 0 && <li className="text-xs text-gray-500">{t("rightSidebar.noModels")}</li>}
            {listed.map((model) => (
              <li key={model.id}>
                <button
                  type="button"
                  title={model.description || model.id}
                  onClick={() => {
                    useChatStore.getState().setModel(model.id);
                    setOpen(false);
                  }}
                  className={`w-full rounded px-2 py-1 text-left text-xs hover:bg-gray-100 ${
                    model.id === selected ? "font-semibold" : ""
                  }`}
                >
                  {model.name}
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
