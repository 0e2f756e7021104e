// SPDX-License-Identifier: MIT
// The sprint control of the word count bar: choose a length, watch the time left and the words gained,
// and see the gain once the sprint ends or is ended by a click.

import { Timer } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { useWritingSessionStore } from "@/stores/writingSessionStore";

import { useGroupedNumber } from "./numberFormat";
import { remainingTime, SPRINT_MINUTES, SPRINT_TICK_MS, sprintGain } from "@/stores/writingSession/sprint";

const BUTTON = "flex items-center gap-1 rounded px-1.5 py-0.5 hover:bg-accent";

export function SprintTimer({ todayWords }: { todayWords: number }) {
  const { t } = useTranslation();
  const format = useGroupedNumber();
  const sprint = useWritingSessionStore((state) => state.sprint);
  const result = useWritingSessionStore((state) => state.sprintResult);
  const [choosing, setChoosing] = useState(false);
  const [now, setNow] = useState(0);

  useEffect(() => {
    if (!sprint) return;
    const timer = window.setInterval(() => {
      const tick = Date.now();
      if (tick >= sprint.endsAt) useWritingSessionStore.getState().endSprint();
      else setNow(tick);
    }, SPRINT_TICK_MS);
    return () => window.clearInterval(timer);
  }, [sprint]);

  if (sprint) {
    return (
      <button
        type="button"
        className={BUTTON}
        title={t("wordCountBar.endSprint")}
        onClick={() => useWritingSessionStore.getState().endSprint()}
      >
        <Timer className="h-3 w-3" aria-hidden />
        <span data-testid="sprint-running">
          {remainingTime(sprint, Math.max(now, sprint.startedAt))} · +{format(sprintGain(sprint, todayWords))}
        </span>
      </button>
    );
  }

  return (
    <span className="flex items-center gap-1">
      <button
        type="button"
        className={BUTTON}
        title={t("wordCountBar.startSprint")}
        aria-expanded={choosing}
        onClick={() => setChoosing(!choosing)}
      >
        <Timer className="h-3 w-3" aria-hidden />
        {result === null
          ? t("wordCountBar.sprint")
          : t("wordCountBar.sprintResult", { count: format(result) })}
      </button>
      {choosing &&
        SPRINT_MINUTES.map((minutes) => (
          <button
            key={minutes}
            type="button"
            className={`${BUTTON} border`}
            onClick={() => {
              useWritingSessionStore.getState().startSprint(minutes);
              setChoosing(false);
            }}
          >
            {t("wordCountBar.minutes", { count: minutes })}
          </button>
        ))}
    </span>
  );
}
