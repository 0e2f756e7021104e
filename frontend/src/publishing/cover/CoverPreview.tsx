// SPDX-License-Identifier: MIT
// The cover preview: the image in a frame of the format's shape, with the jacket's guides or the
// paperback's text overlay, and what to do while there is no image.

import { ImageIcon, Lightbulb } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { coverFormats, formatCaption, type CoverFormat } from "./coverDesign";

/** The jacket's three panels, left to right, as shares of its width. */
const JACKET_PANELS = [
  { text: "coverDesigner.backCover", width: "46.15%" },
  { text: "coverDesigner.spine", width: "7.7%" },
  { text: "coverDesigner.frontCover", width: "46.15%" },
];
const JACKET_TIPS = [
  { text: "coverDesigner.tipGuides" },
  { text: "coverDesigner.tipFlow" },
  { text: "coverDesigner.tipSections" },
];
const OVERLAY_SHADOW = { textShadow: "0 2px 6px rgba(0, 0, 0, 0.8)" };

interface CoverPreviewProps {
  format: CoverFormat;
  image: string | null;
  title: string;
  subtitle: string;
  author: string;
}

function JacketGuides() {
  const { t } = useTranslation();
  return (
    <div className="absolute inset-0 flex" data-testid="jacket-guides">
      {JACKET_PANELS.map((panel, index) => (
        <div
          key={panel.text}
          style={{ width: panel.width }}
          className={`flex items-start justify-center pt-2 ${index > 0 ? "border-l-2 border-dashed border-white" : ""}`}
        >
          <span className="rounded bg-black/50 px-2 py-0.5 text-xs text-white">{t(panel.text)}</span>
        </div>
      ))}
    </div>
  );
}

function PaperbackOverlay({ title, subtitle, author }: Omit<CoverPreviewProps, "format" | "image">) {
  return (
    <div
      className="absolute inset-0 flex flex-col justify-between bg-gradient-to-b from-black/60 via-transparent to-black/60 p-6 text-center text-white"
      data-testid="cover-overlay"
    >
      <div>
        {title && (
          <p className="text-3xl font-bold" style={OVERLAY_SHADOW} data-overlay="title">
            {title}
          </p>
        )}
        {subtitle && (
          <p className="mt-2 text-lg" style={OVERLAY_SHADOW} data-overlay="subtitle">
            {subtitle}
          </p>
        )}
      </div>
      {author && (
        <p className="text-xl font-semibold" style={OVERLAY_SHADOW} data-overlay="author">
          {author}
        </p>
      )}
    </div>
  );
}

function Hint({ children }: { children: ReactNode }) {
  return (
    <div className="mt-3 flex gap-2 rounded-md bg-muted p-3 text-sm text-muted-foreground">
      <Lightbulb className="h-4 w-4 shrink-0 text-amber-500" aria-hidden />
      <div>{children}</div>
    </div>
  );
}

export function CoverPreview({ format, image, title, subtitle, author }: CoverPreviewProps) {
  const { t } = useTranslation();
  const geometry = coverFormats[format];
  const frame = {
    aspectRatio: String(geometry.aspect),
    width: `min(100%, ${geometry.frameHeightPx * geometry.aspect}px)`,
  };

  return (
    <section className="rounded-lg border bg-white p-4 text-gray-900" data-testid="cover-preview">
      <h3 className="mb-1 text-base font-semibold">{t("coverDesigner.preview")}</h3>
      <p className="mb-3 text-sm text-gray-600">{formatCaption(format)}</p>
      <div
        className="relative mx-auto overflow-hidden rounded-md bg-gray-100"
        style={frame}
        data-testid="cover-frame"
        data-format={format}
      >
        {image ? (
          <>
            <img src={image} alt={t("coverDesigner.preview")} className="h-full w-full object-cover" />
            {format === "hardcover" ? (
              <JacketGuides />
            ) : (
              <PaperbackOverlay title={title} subtitle={subtitle} author={author} />
            )}
          </>
        ) : (
          <div className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center text-gray-500">
            <ImageIcon className="h-16 w-16 opacity-30" aria-hidden />
            <p className="text-sm">{t("coverDesigner.noImage")}</p>
            <p className="text-xs">
              {t(format === "paperback" ? "coverDesigner.portraitHint" : "coverDesigner.landscapeHint")}
            </p>
          </div>
        )}
      </div>
      {image && format === "hardcover" && (
        <Hint>
          <p className="font-semibold">{t("coverDesigner.jacketTips")}</p>
          <ul className="list-disc pl-4">
            {JACKET_TIPS.map((tip) => (
              <li key={tip.text}>{t(tip.text)}</li>
            ))}
          </ul>
        </Hint>
      )}
      {image && format === "paperback" && <Hint>{t("coverDesigner.overlayNote")}</Hint>}
    </section>
  );
}
