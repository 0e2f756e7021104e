// SPDX-License-Identifier: MIT
// The running tour: a dimmed window, a highlight around the step's anchor and the step's card.

import { useEffect, useLayoutEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { CARD_WIDTH, centredCard, placeCard, type Box } from "./placement";
import { useTour } from "./TourProvider";
import { TourSteps, findAnchor } from "./tourSteps";

const RECHECK_MS = 150;
const HIGHLIGHT_PAD = 4;

function measure(element: Element | null): Box | null {
  if (!element) return null;
  const rect = element.getBoundingClientRect();
  return { top: rect.top, left: rect.left, width: rect.width, height: rect.height };
}

export function TourOverlay() {
  const { t } = useTranslation();
  const tour = useTour();
  const step = TourSteps[tour.currentStep];
  const [anchorBox, setAnchorBox] = useState<Box | null>(null);
  const [viewport, setViewport] = useState({ width: window.innerWidth, height: window.innerHeight });
  const { isTourActive, nextStep, previousStep, endTour } = tour;

  useLayoutEffect(() => {
    if (!isTourActive || !step) return;
    const update = () => {
      setAnchorBox(measure(findAnchor(step)));
      setViewport({ width: window.innerWidth, height: window.innerHeight });
    };
    update();
    window.addEventListener("resize", update);
    window.addEventListener("scroll", update, true);
    return () => {
      window.removeEventListener("resize", update);
      window.removeEventListener("scroll", update, true);
    };
  }, [isTourActive, step]);

  // An anchor that went away meanwhile moves the tour on.
  useEffect(() => {
    if (!isTourActive || !step?.anchor) return;
    const timer = window.setTimeout(() => {
      if (!findAnchor(step)) nextStep();
    }, RECHECK_MS);
    return () => window.clearTimeout(timer);
  }, [isTourActive, step, nextStep]);

  useEffect(() => {
    if (!isTourActive) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") endTour();
      else if (event.key === "ArrowRight" || event.key === "Enter") nextStep();
      else if (event.key === "ArrowLeft") previousStep();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [isTourActive, nextStep, previousStep, endTour]);

  if (!isTourActive || !step) return null;
  const last = tour.currentStep === TourSteps.length - 1;
  const card = anchorBox ? placeCard(anchorBox, step.position, viewport) : centredCard(viewport);

  return (
    <div className="fixed inset-0 z-[10001]" data-testid="tour-overlay">
      {anchorBox ? (
        <div
          className="pointer-events-none absolute rounded-md"
          style={{
            top: anchorBox.top - HIGHLIGHT_PAD,
            left: anchorBox.left - HIGHLIGHT_PAD,
            width: anchorBox.width + 2 * HIGHLIGHT_PAD,
            height: anchorBox.height + 2 * HIGHLIGHT_PAD,
            boxShadow: "0 0 0 9999px rgb(0 0 0 / 0.6)",
          }}
        />
      ) : (
        <div className="absolute inset-0 bg-black/60" />
      )}
      <div
        className="absolute rounded-lg border bg-popover p-4 text-popover-foreground shadow-xl"
        style={{ top: card.top, left: card.left, width: CARD_WIDTH }}
        role="dialog"
      >
        <h3 className="mb-1 font-semibold">{t(step.titleKey)}</h3>
        <p className="mb-4 text-sm text-muted-foreground">{t(step.textKey)}</p>
        <div className="mb-3 flex gap-1">
          {TourSteps.map((item, index) => (
            <span
              key={item.id}
              className={`h-1.5 rounded-full bg-primary ${index === tour.currentStep ? "w-4" : "w-1.5 opacity-40"}`}
            />
          ))}
        </div>
        <div className="flex items-center justify-between gap-2">
          <div>
            {tour.currentStep > 0 && (
              <button type="button" className="rounded-md border px-3 py-1 text-sm" onClick={previousStep}>
                {t("tour.previous")}
              </button>
            )}
          </div>
          <div className="flex gap-2">
            {!last && (
              <button type="button" className="px-3 py-1 text-sm text-muted-foreground" onClick={endTour}>
                {t("tour.skipTour")}
              </button>
            )}
            <button
              type="button"
              className="rounded-md bg-primary px-3 py-1 text-sm text-primary-foreground"
              onClick={last ? endTour : nextStep}
            >
              {t(last ? "tour.finish" : "tour.next")}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
