// SPDX-License-Identifier: MIT
// Book Trailer: five-second clips generated from a scene description, played here for the writer to
// assemble elsewhere; nothing is stored in the project.

import { Loader2 } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";
import { primaryButton, useShowsCost } from "@/editor/EditDialogFrame";

import {
  CLIP_SECONDS,
  DEFAULT_VIDEO_MODEL,
  fetchVideoModels,
  type AspectRatio,
  type VideoModel,
} from "./trailerService";
import { useTrailerGeneration } from "./useTrailerGeneration";

const QuickSuggestions = [
  "A mysterious book slowly opening on an ancient desk, golden sunlight, cinematic",
  "Dark stormy sky over a medieval castle, lightning, dramatic",
  "Autumn leaves falling over an old library, warm amber lighting",
  "Ocean waves crashing at sunset, lone figure on a cliff",
] as const;

const AspectRatios: readonly { value: AspectRatio; label: string }[] = [
  { value: "16:9", label: "bookTrailer.widescreen" },
  { value: "9:16", label: "bookTrailer.vertical" },
  { value: "1:1", label: "bookTrailer.square" },
];

/** The administrator's video models; the default alone when the list cannot be had. */
function useVideoModels(isAdmin: boolean) {
  const [models, setModels] = useState<VideoModel[]>([]);
  const [selected, setSelected] = useState(DEFAULT_VIDEO_MODEL.id);
  useEffect(() => {
    if (!isAdmin) return;
    let current = true;
    fetchVideoModels()
      .then((list) => {
        if (!current || list.length === 0) return;
        setModels(list);
        setSelected(list[0]?.id ?? DEFAULT_VIDEO_MODEL.id);
      })
      .catch(() => {
        if (current) setModels([DEFAULT_VIDEO_MODEL]);
      });
    return () => {
      current = false;
    };
  }, [isAdmin]);
  return { models, selected, setSelected };
}

const label = "flex flex-col gap-1 text-sm font-medium";
const field = "rounded-md border bg-background px-2 py-1 font-normal";

export function BookTrailerView() {
  const { t } = useTranslation();
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const showsCost = useShowsCost();
  const [prompt, setPrompt] = useState("");
  const [aspectRatio, setAspectRatio] = useState<AspectRatio>("16:9");
  const models = useVideoModels(isAdmin);
  const trailer = useTrailerGeneration(prompt);

  const generate = () =>
    void trailer.generate({ prompt, aspectRatio, model: isAdmin ? models.selected : undefined });

  return (
    <div className="flex h-full flex-col gap-4 overflow-y-auto p-6" data-testid="book-trailer">
      <header>
        <h2 className="text-xl font-semibold">{t("bookTrailer.title")}</h2>
        <p className="text-sm text-muted-foreground">{t("bookTrailer.subtitle")}</p>
      </header>
      <label className={label}>
        {t("bookTrailer.sceneDescription")}
        <textarea
          className={`${field} min-h-24`}
          placeholder={t("bookTrailer.placeholder")}
          value={prompt}
          onChange={(event) => setPrompt(event.target.value)}
        />
      </label>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">{t("bookTrailer.quickSuggestions")}</span>
        <div className="flex flex-wrap gap-2">
          {QuickSuggestions.map((suggestion) => (
            <button
              key={suggestion}
              type="button"
              title={suggestion}
              className="rounded-full border px-3 py-1 text-xs hover:bg-accent"
              onClick={() => setPrompt(suggestion)}
            >
              {suggestion.slice(0, 35)}...
            </button>
          ))}
        </div>
      </div>
      <div className="flex flex-wrap gap-4">
        {isAdmin && models.models.length > 0 && (
          <label className={label}>
            Video Model
            <select
              className={field}
              value={models.selected}
              onChange={(event) => models.setSelected(event.target.value)}
            >
              {models.models.map((model) => (
                <option key={model.id} value={model.id}>
                  {model.name}
                  {model.provider ? ` (${model.provider})` : ""}
                </option>
              ))}
            </select>
          </label>
        )}
        <label className={label}>
          {t("bookTrailer.aspectRatio")}
          <select
            className={field}
            value={aspectRatio}
            onChange={(event) => setAspectRatio(event.target.value as AspectRatio)}
          >
            {AspectRatios.map((ratio) => (
              <option key={ratio.value} value={ratio.value}>
                {t(ratio.label)}
              </option>
            ))}
          </select>
        </label>
        <label className={label}>
          {t("bookTrailer.duration")}
          <select className={field} disabled value={CLIP_SECONDS}>
            <option value={CLIP_SECONDS}>
              {CLIP_SECONDS} {t("bookTrailer.secondsMax")}
            </option>
          </select>
        </label>
      </div>
      {trailer.statusText && (
        <p
          role="status"
          className="flex items-center gap-2 text-sm text-blue-600"
          data-testid="trailer-status"
        >
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
          {trailer.statusText}
        </p>
      )}
      {trailer.error && (
        <p role="alert" className="text-sm text-red-600">
          {trailer.error}
        </p>
      )}
      <div>
        <button
          type="button"
          className={`${primaryButton} inline-flex items-center gap-2`}
          disabled={trailer.generating || prompt.trim() === ""}
          onClick={generate}
        >
          {trailer.generating && <Loader2 className="h-4 w-4 animate-spin" aria-hidden />}
          {trailer.generating ? t("bookTrailer.generating") : t("bookTrailer.generate")}
        </button>
      </div>
      {trailer.clips.length > 0 && (
        <section className="flex flex-col gap-3">
          <h3 className="font-semibold">{t("bookTrailer.generatedClips")}</h3>
          <ul className="grid grid-cols-1 gap-4 md:grid-cols-2" data-testid="trailer-clips">
            {trailer.clips.map((clip) => (
              <li
                key={`${clip.timestamp}-${clip.videoUrl}`}
                className="flex flex-col gap-1 rounded-lg border p-2"
              >
                <video
                  src={clip.videoUrl}
                  controls
                  className="max-h-[300px] w-full"
                  data-testid="trailer-clip"
                />
                <p className="text-sm">{clip.prompt.slice(0, 60)}...</p>
                {showsCost && (
                  <p className="text-xs text-muted-foreground" data-testid="trailer-clip-cost">
                    {t("bookTrailer.cost", { cost: clip.cost.toFixed(4) })}
                    {t("bookTrailer.seconds", { duration: clip.duration })}
                  </p>
                )}
              </li>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
