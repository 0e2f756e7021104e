// SPDX-License-Identifier: MIT
// The checking inputs of the open editor: the preferences' switches and locale, and the options of each
// check, recomputed when one of their sources changes or a personal dictionary announces a change.

import { useEffect, useMemo, useState } from "react";
import { useShallow } from "zustand/react/shallow";

import { PersonalDictionary } from "@/checking/personalDictionary";
import { extractVocabularyWords } from "@/checking/storyVocabulary";
import { useStoryNames } from "@/checking/useStoryNames";
import { windowEvents } from "@/events/windowEvents";
import { useChatStore } from "@/stores/chatStore";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import type { CheckSettings } from "./checkSession";

/** Counts the announced changes of personal dictionaries. */
function useDictionaryRevision(): number {
  const [revision, setRevision] = useState(0);
  useEffect(
    () => windowEvents.listen("vorlith:personal-dictionary-changed", () => setRevision((value) => value + 1)),
    [],
  );
  return revision;
}

/** `words`, kept as the same list while its words stay the same, so that an equal list checks nothing again. */
function useSameWords(words: string[]): string[] {
  const key = words.join("\n");
  // The key stands for the words.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => words, [key]);
}

export function useCheckSettings(): CheckSettings {
  const preferences = usePreferencesStore(
    useShallow((state) => ({
      locale: state.locale,
      spellCheckEnabled: state.spellCheckEnabled,
      grammarCheckEnabled: state.grammarCheckEnabled,
      advancedGrammarEnabled: state.advancedGrammarEnabled,
      spellCheckItalics: state.spellCheckItalics,
      grammarInDialogue: state.grammarInDialogue,
      grammarMinConfidence: state.grammarMinConfidence,
      ignoredGrammarRules: state.ignoredGrammarRules,
    })),
  );
  const projectId = useProjectStore((state) => state.currentProject?.id ?? null);
  const storyBible = useChatStore((state) => state.storyBible);
  const names = useSameWords(useStoryNames());
  const revision = useDictionaryRevision();
  const { locale, ignoredGrammarRules, grammarMinConfidence, grammarInDialogue } = preferences;

  const options = useMemo(
    () => ({
      extraWords: [
        ...PersonalDictionary.list(projectId, locale),
        ...extractVocabularyWords(storyBible ?? ""),
      ],
      names,
      ignoredRules: ignoredGrammarRules,
      minConfidence: grammarMinConfidence,
      checkGrammarInDialogue: grammarInDialogue,
    }),
    // The revision stands for the dictionary's stored words, which are read afresh.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      projectId,
      locale,
      storyBible,
      names,
      ignoredGrammarRules,
      grammarMinConfidence,
      grammarInDialogue,
      revision,
    ],
  );
  return useMemo(
    () => ({
      locale,
      spellCheckEnabled: preferences.spellCheckEnabled,
      grammarCheckEnabled: preferences.grammarCheckEnabled,
      advancedGrammarEnabled: preferences.advancedGrammarEnabled,
      spellCheckItalics: preferences.spellCheckItalics,
      options,
    }),
    [
      locale,
      preferences.spellCheckEnabled,
      preferences.grammarCheckEnabled,
      preferences.advancedGrammarEnabled,
      preferences.spellCheckItalics,
      options,
    ],
  );
}
