// SPDX-License-Identifier: MIT
// The administrator's models tab: which of the service's text models the chat panel's list offers.

import { Eye, EyeOff } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { modelsOf, readDisabledModels, writeDisabledModels, type ModelInfo } from "@/stores/modelChoice";

export interface ModelVisibility {
  models: ModelInfo[];
  loading: boolean;
  hidden: readonly string[];
  /** Fetches the text models unless they are listed already or a fetch runs. */
  loadOnce: () => void;
  toggle: (id: string) => void;
  enableAll: () => void;
}

/** The model list and the hidden set, kept by the settings window while it is closed. */
export function useModelVisibility(): ModelVisibility {
  const [models, setModels] = useState<ModelInfo[]>([]);
  const [loading, setLoading] = useState(false);
  const [hidden, setHidden] = useState<readonly string[]>(readDisabledModels);
  const busy = useRef(false);

  const loadOnce = useCallback(() => {
    if (busy.current || models.length > 0) return;
    busy.current = true;
    setLoading(true);
    void CommandApi.getModels("text")
      .then((entries) => setModels(modelsOf(entries)))
      .finally(() => {
        busy.current = false;
        setLoading(false);
      });
  }, [models.length]);

  const store = (ids: readonly string[]) => {
    writeDisabledModels(ids);
    setHidden(ids);
  };
  const toggle = (id: string) =>
    store(hidden.includes(id) ? hidden.filter((other) => other !== id) : [...hidden, id]);

  return { models, loading, hidden, loadOnce, toggle, enableAll: () => store([]) };
}

function ModelRow({ model, shown, onToggle }: { model: ModelInfo; shown: boolean; onToggle: () => void }) {
  const { t } = useTranslation();
  const Icon = shown ? Eye : EyeOff;
  return (
    <button
      type="button"
      data-model-id={model.id}
      data-hidden={!shown}
      aria-label={t(shown ? "settingsModal.models.hide" : "settingsModal.models.show", { name: model.name })}
      className={`flex w-full items-center justify-between gap-3 rounded-md border p-3 text-left hover:bg-accent ${shown ? "" : "opacity-50"}`}
      onClick={onToggle}
    >
      <span>
        <span className="block text-sm font-medium">{model.name}</span>
        {model.description && (
          <span className="block text-xs text-muted-foreground">{model.description}</span>
        )}
      </span>
      <Icon className="h-4 w-4 shrink-0" aria-hidden />
    </button>
  );
}

export function ModelsTab({ visibility }: { visibility: ModelVisibility }) {
  const { t } = useTranslation();
  const { models, loading, hidden, loadOnce } = visibility;
  useEffect(loadOnce, [loadOnce]);
  const hiddenCount = hidden.length;
  return (
    <div className="space-y-4" data-settings-tab="models">
      <div className="flex items-center justify-between">
        <h3 className="text-lg font-semibold">{t("settingsModal.models.title")}</h3>
        <button
          type="button"
          className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
          onClick={visibility.enableAll}
        >
          {t("settingsModal.models.enableAll")}
        </button>
      </div>
      <p className="text-sm text-muted-foreground">{t("settingsModal.models.description")}</p>
      {loading ? (
        <p className="text-sm">{t("settingsModal.models.loading")}</p>
      ) : models.length === 0 ? (
        <p className="text-sm">{t("settingsModal.models.empty")}</p>
      ) : (
        <div className="space-y-2">
          {models.map((model) => (
            <ModelRow
              key={model.id}
              model={model}
              shown={!hidden.includes(model.id)}
              onToggle={() => visibility.toggle(model.id)}
            />
          ))}
        </div>
      )}
      <p className="text-xs text-muted-foreground" data-hidden-count={hiddenCount}>
        {hiddenCount === 0
          ? t("settingsModal.models.allEnabled")
          : hiddenCount === 1
            ? t("settingsModal.models.hiddenOne")
            : t("settingsModal.models.hiddenMany", { count: hiddenCount })}
      </p>
    </div>
  );
}
