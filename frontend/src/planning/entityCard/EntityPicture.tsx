// SPDX-License-Identifier: MIT
// The picture section that opens each form of the entity card: the stored picture or its placeholder and,
// while editing, the image options (count, model, generate, enhanced prompt, the grid, save or discard).

import { useTranslation } from "react-i18next";

import { CARD_ADDRESSES, useImageSource } from "../shared/imageSource";
import { costText, type EntityKind } from "./entityCardModel";
import type { ImageOptions } from "./useImageOptions";

const SECTION_TITLES: Record<"character" | "location" | "object", string> = {
  character: "entityCard.characterPortrait",
  location: "entityCard.locationImage",
  object: "entityCard.objectImage",
};

interface EntityPictureProps {
  kind: EntityKind;
  imageUrl: string | null | undefined;
  projectPath: string;
  editing: boolean;
  showCost: boolean;
  options: ImageOptions;
  /** The description pictures are generated from, empty when there is none. */
  description: string;
  onNeedDescription: () => void;
}

export function EntityPicture(props: EntityPictureProps) {
  const { t } = useTranslation();
  const { kind, editing } = props;
  const source = useImageSource(props.imageUrl, props.projectPath, CARD_ADDRESSES);
  const group = kind === "character" || kind === "location" ? kind : "object";
  return (
    <section data-testid="entity-picture" className="space-y-2">
      <h3 className="text-sm font-semibold">{t(SECTION_TITLES[group])}</h3>
      {source ? (
        <img src={source} alt="" data-testid="entity-image" className="max-h-64 rounded-md border" />
      ) : (
        <div className="rounded-md border border-dashed p-4 text-center text-sm text-muted-foreground">
          <p>{t(kind === "character" ? "entityCard.noPortrait" : "entityCard.noImage")}</p>
          {editing && (
            <p className="text-xs">
              {t(
                kind === "character" ? "entityCard.addDescriptionPortrait" : "entityCard.addDescriptionImage",
              )}
            </p>
          )}
        </div>
      )}
      {editing && <ImageControls {...props} />}
    </section>
  );
}

function ImageControls({ options, showCost, description, onNeedDescription }: EntityPictureProps) {
  const { t } = useTranslation();
  const busy = options.progress !== null;
  const run = (enhanced: boolean) => {
    const prompt = enhanced ? (options.enhancedPrompt ?? "") : description;
    if (prompt.trim() === "") {
      onNeedDescription();
      return;
    }
    void options.generate(prompt, { enhanced }).then(() => enhanced && options.dismissEnhanced());
  };
  if (options.results.length > 0) {
    return <ImageResults options={options} showCost={showCost} />;
  }
  return (
    <div className="space-y-2" data-testid="image-controls">
      <div className="flex flex-wrap items-center gap-2">
        <label className="flex items-center gap-1 text-sm">
          {t("imageGeneration.count")}
          <select
            data-testid="image-count"
            className="rounded border px-1 py-0.5"
            value={options.count}
            onChange={(event) => options.setCount(Number(event.target.value))}
          >
            {[1, 2, 3].map((count) => (
              <option key={count} value={count}>
                {count}
              </option>
            ))}
          </select>
        </label>
        {options.models.length > 0 && (
          <label className="flex items-center gap-1 text-sm">
            {t("imageGeneration.model")}
            <select
              data-testid="image-model"
              className="rounded border px-1 py-0.5"
              value={options.model}
              onChange={(event) => options.setModel(event.target.value)}
            >
              {options.models.map((model) => (
                <option key={model.id} value={model.id}>
                  {t("imageGeneration.modelOption", { name: model.name, provider: model.provider })}
                </option>
              ))}
            </select>
          </label>
        )}
        <button
          type="button"
          className="rounded bg-primary px-2 py-1 text-sm text-primary-foreground"
          disabled={busy}
          onClick={() => run(false)}
        >
          {t("imageGeneration.generate", { count: options.count })}
        </button>
        <button
          type="button"
          className="rounded border px-2 py-1 text-sm"
          disabled={busy || options.enhancingPrompt}
          onClick={() =>
            description.trim() === "" ? onNeedDescription() : void options.enhancePrompt(description)
          }
        >
          {options.enhancingPrompt
            ? t("imageGeneration.enhancingPrompt")
            : t("imageGeneration.enhancePrompt")}
        </button>
      </div>
      {options.progress && (
        <p className="text-sm text-muted-foreground" role="status">
          {t("imageGeneration.progress", options.progress)}
        </p>
      )}
      {options.enhancedPrompt !== null && (
        <div className="space-y-1 rounded border p-2 text-sm" data-testid="enhanced-prompt">
          <p className="font-medium">{t("imageGeneration.enhancedPrompt")}</p>
          <p>{options.enhancedPrompt}</p>
          <div className="flex gap-2">
            <button
              type="button"
              className="rounded border px-2 py-1"
              disabled={busy}
              onClick={() => run(true)}
            >
              {t("imageGeneration.generateEnhanced")}
            </button>
            <button type="button" className="rounded border px-2 py-1" onClick={options.dismissEnhanced}>
              {t("imageGeneration.dismiss")}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

function ImageResults({ options, showCost }: { options: ImageOptions; showCost: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="space-y-2" data-testid="image-results">
      <div className="grid grid-cols-3 gap-2">
        {options.results.map((image, index) => (
          <button
            key={`${index}-${image.url}`}
            type="button"
            aria-label={t("imageGeneration.choose", { index: index + 1 })}
            aria-pressed={options.chosen === index}
            className={`rounded border-2 p-0.5 ${options.chosen === index ? "border-primary" : "border-transparent"}`}
            onClick={() => options.choose(index)}
          >
            <img src={image.url} alt="" className="w-full rounded" />
            {showCost && (
              <span className="text-xs text-muted-foreground">
                {t("imageGeneration.cost", { cost: costText(image.cost) })}
              </span>
            )}
          </button>
        ))}
      </div>
      <div className="flex gap-2">
        <button
          type="button"
          className="rounded bg-primary px-2 py-1 text-sm text-primary-foreground"
          disabled={options.chosen === null || options.saving}
          onClick={() => void options.saveSelected()}
        >
          {options.saving ? t("imageGeneration.saving") : t("imageGeneration.saveSelected")}
        </button>
        <button type="button" className="rounded border px-2 py-1 text-sm" onClick={options.discardAll}>
          {t("imageGeneration.discardAll")}
        </button>
      </div>
    </div>
  );
}
