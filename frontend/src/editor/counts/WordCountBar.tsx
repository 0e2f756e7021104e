// SPDX-License-Identifier: MIT
// The bar under the editor: the project's, the chapter's and the scene's words, this session's gain,
// today's words against the daily goal with its streak, the sprint and the selection's size.

import { Flame } from "lucide-react";
import { useMemo, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { useProjectStore } from "@/stores/projectStore";
import { useWritingSessionStore } from "@/stores/writingSessionStore";

import type { EditorDocument } from "../editorDocument";
import { useGroupedNumber } from "./numberFormat";
import { SprintTimer } from "./SprintTimer";
import { useDailyGoal, useSelectedWords, useWritingSession } from "./useWritingSession";
import { projectWords } from "./wordGoals";

export interface WordCountBarProps {
  document: EditorDocument;
  selectedWords: number;
  liveWords: number;
  sessionWords: number;
}

function Count({ label, children, testId }: { label: string; children: ReactNode; testId: string }) {
  return (
    <span data-testid={testId}>
      <span className="font-medium">{label}</span> {children}
    </span>
  );
}

export function WordCountBar(props: WordCountBarProps) {
  const { t } = useTranslation();
  const format = useGroupedNumber();
  const { document, liveWords, sessionWords, selectedWords } = props;
  const chapters = useProjectStore((state) => state.chapters);
  const scenes = useProjectStore((state) => state.scenes[document.chapterId]);
  const dailyGoal = useDailyGoal();
  const todayWords = useWritingSessionStore((state) => state.todayWords);
  const streak = useWritingSessionStore((state) => state.streak);
  const total = useMemo(() => projectWords(chapters), [chapters]);
  const chapter = chapters.find((item) => item.id === document.chapterId);
  const sceneOpen =
    document.scene !== null && scenes?.some((scene) => scene.id === document.scene?.id) === true;
  const words = (count: number) => `${format(count)} ${t("wordCountBar.words")}`;
  const goalMet = todayWords >= dailyGoal;

  return (
    <footer
      className="flex shrink-0 items-center gap-4 border-t px-4 py-1 text-xs text-muted-foreground"
      data-testid="word-count-bar"
    >
      <Count label={t("wordCountBar.project")} testId="words-project">
        {words(total)}
      </Count>
      {chapter && (
        <Count label={t("wordCountBar.chapter")} testId="words-chapter">
          {words(document.scene ? chapter.word_count : liveWords)}
        </Count>
      )}
      {sceneOpen && (
        <Count label={t("wordCountBar.scene")} testId="words-scene">
          {words(liveWords)}
        </Count>
      )}
      {sessionWords > 0 && (
        <Count label={t("wordCountBar.session")} testId="words-session">
          +{words(sessionWords)}
        </Count>
      )}
      {dailyGoal > 0 && (
        <Count label={t("wordCountBar.today")} testId="words-today">
          <span className={goalMet ? "font-medium text-green-600" : undefined} data-goal-met={goalMet}>
            {format(todayWords)} / {words(dailyGoal)}
          </span>
          {streak > 1 && (
            <span
              className="ml-1 inline-flex items-center text-orange-500"
              title={t("wordCountBar.streak", { count: streak })}
            >
              <Flame className="h-3 w-3" aria-hidden />
              {streak}
            </span>
          )}
        </Count>
      )}
      <SprintTimer todayWords={todayWords} />
      {selectedWords > 0 && (
        <span className="ml-auto">
          <Count label={t("wordCountBar.selected")} testId="words-selected">
            {words(selectedWords)}
          </Count>
        </span>
      )}
    </footer>
  );
}

/** The bar for the open document, fed by its writing session and the page's selection. */
export function EditorWordCount({
  document,
  documentKey,
}: {
  document: EditorDocument;
  documentKey: string;
}) {
  useWritingSession(documentKey);
  const liveWords = useWritingSessionStore((state) => state.liveWords);
  const sessionWords = useWritingSessionStore((state) => state.sessionWords);
  const selectedWords = useSelectedWords();
  return (
    <WordCountBar
      document={document}
      selectedWords={selectedWords}
      liveWords={liveWords}
      sessionWords={sessionWords}
    />
  );
}
