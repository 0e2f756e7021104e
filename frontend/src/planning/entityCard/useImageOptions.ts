// SPDX-License-Identifier: MIT
// The entity card's picture options: the count and model, the running requests, the results with the
// chosen one, the enhanced prompt, and saving the chosen picture into the project.

import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";

import { imageRequestType, storedImageType, type EntityKind } from "./entityCardModel";
import {
  DEFAULT_IMAGE_MODEL,
  enhanceImagePrompt,
  fetchImageModels,
  generateImages,
  serviceFailureText,
  type GeneratedImage,
  type ImageModel,
} from "./entityCardService";

export interface ImageOptionsInput {
  kind: EntityKind;
  entityId: string;
  entityName: string;
  projectPath: string;
  isAdmin: boolean;
  /** Hands over the stored picture's path. */
  onStored: (path: string) => Promise<void>;
}

export interface ImageOptions {
  count: number;
  setCount: (count: number) => void;
  models: ImageModel[];
  model: string;
  setModel: (model: string) => void;
  results: GeneratedImage[];
  chosen: number | null;
  choose: (index: number) => void;
  progress: { current: number; total: number } | null;
  enhancedPrompt: string | null;
  enhancingPrompt: boolean;
  saving: boolean;
  /** Generates `count` pictures of `description` (or of the enhanced prompt); the total cost when any came. */
  generate: (description: string, options?: { count?: number; enhanced?: boolean }) => Promise<number | null>;
  enhancePrompt: (description: string) => Promise<void>;
  dismissEnhanced: () => void;
  discardAll: () => void;
  saveSelected: () => Promise<void>;
}

export function useImageOptions(input: ImageOptionsInput): ImageOptions {
  const { t } = useTranslation();
  const { kind, entityId, entityName, projectPath, isAdmin, onStored } = input;
  const [count, setCount] = useState(1);
  const [models, setModels] = useState<ImageModel[]>([]);
  const [model, setModel] = useState(DEFAULT_IMAGE_MODEL);
  const [results, setResults] = useState<GeneratedImage[]>([]);
  const [chosen, setChosen] = useState<number | null>(null);
  const [progress, setProgress] = useState<{ current: number; total: number } | null>(null);
  const [enhancedPrompt, setEnhancedPrompt] = useState<string | null>(null);
  const [enhancingPrompt, setEnhancingPrompt] = useState(false);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (!isAdmin) return;
    let live = true;
    void fetchImageModels().then((list) => {
      if (!live) return;
      setModels(list);
      setModel(list[0]?.id ?? DEFAULT_IMAGE_MODEL);
    });
    return () => {
      live = false;
    };
  }, [isAdmin]);

  const generate = useCallback<ImageOptions["generate"]>(
    async (description, options = {}) => {
      const total = options.count ?? count;
      try {
        const batch = await generateImages({
          description,
          count: total,
          entityName,
          entityType: imageRequestType(kind),
          model: isAdmin ? model : null,
          enhanced: options.enhanced === true,
          onProgress: (current, all) => setProgress({ current, total: all }),
        });
        setResults(batch.images);
        setChosen(batch.images.length === 1 ? 0 : null);
        if (batch.failed > 0) {
          await dialog.message(t("imageGeneration.someFailed", { failed: batch.failed, total }));
        }
        return batch.images.reduce((sum, image) => sum + image.cost, 0);
      } catch (failure) {
        await dialog.message(t("imageGeneration.failed", { message: serviceFailureText(failure) }));
        return null;
      } finally {
        setProgress(null);
      }
    },
    [count, entityName, isAdmin, kind, model, t],
  );

  const enhancePrompt = async (description: string) => {
    setEnhancingPrompt(true);
    try {
      setEnhancedPrompt(await enhanceImagePrompt(description));
    } catch (failure) {
      await dialog.message(t("imageGeneration.failed", { message: serviceFailureText(failure) }));
    } finally {
      setEnhancingPrompt(false);
    }
  };

  const discardAll = () => {
    setResults([]);
    setChosen(null);
  };

  const saveSelected = async () => {
    const image = chosen === null ? undefined : results[chosen];
    if (!image) return;
    setSaving(true);
    try {
      const path =
        kind === "character"
          ? await CommandApi.saveCharacterPortrait(entityId, projectPath, image.url)
          : await CommandApi.saveEntityImage(entityId, storedImageType(kind), projectPath, image.url);
      await onStored(path);
      discardAll();
      await dialog.message(t("imageGeneration.saved"));
    } catch (failure) {
      await dialog.message(t("entityCard.saveFailed", { message: errorText(failure) }));
    } finally {
      setSaving(false);
    }
  };

  return {
    count,
    setCount,
    models,
    model,
    setModel,
    results,
    chosen,
    choose: setChosen,
    progress,
    enhancedPrompt,
    enhancingPrompt,
    saving,
    generate,
    enhancePrompt,
    dismissEnhanced: () => setEnhancedPrompt(null),
    discardAll,
    saveSelected,
  };
}
