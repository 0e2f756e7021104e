// SPDX-License-Identifier: MIT
// The card that offers the tour at the bottom right.

import { useTranslation } from "react-i18next";

import { useTour } from "./TourProvider";

export function TourPrompt() {
  const { t } = useTranslation();
  const tour = useTour();
  if (!tour.isTourPromptVisible || tour.isTourActive) return null;
  return (
    <div
      className="fixed bottom-6 right-6 z-[10000] w-[340px] rounded-lg border bg-popover p-4 text-popover-foreground shadow-xl"
      role="dialog"
    >
      <p className="mb-3 font-medium">{t("tour.promptText")}</p>
      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          className="rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground"
          onClick={tour.startTour}
        >
          {t("tour.startTour")}
        </button>
        <button type="button" className="rounded-md border px-3 py-1.5 text-sm" onClick={tour.postponeTour}>
          {t("tour.maybeLater")}
        </button>
        <button type="button" className="px-3 py-1.5 text-sm text-muted-foreground" onClick={tour.refuseTour}>
          {t("tour.dontShowAgain")}
        </button>
      </div>
    </div>
  );
}
