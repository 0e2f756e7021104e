// SPDX-License-Identifier: MIT
// The voice list of an audio tool: fetched on opening and on refresh, the defaults when that fails.

import { useCallback, useEffect, useState } from "react";

import { fetchVoices, type Voice } from "./narrationService";
import { voicesAfterFetch } from "./voices";

export interface VoiceChoice {
  voices: readonly Voice[];
  chosenId: string;
  chosen: Voice | undefined;
  choose: (id: string) => void;
  /** Refetches the list; `chooseId` is chosen afterwards (a voice just cloned). */
  refresh: (chooseId?: string) => Promise<void>;
}

export function useVoices(): VoiceChoice {
  const [state, setState] = useState<{ voices: readonly Voice[]; chosenId: string }>({
    voices: [],
    chosenId: "",
  });

  const apply = useCallback((fetched: Voice[] | null, chooseId?: string) => {
    setState((current) => {
      const next = voicesAfterFetch(fetched, current);
      return chooseId ? { ...next, chosenId: chooseId } : next;
    });
  }, []);

  const refresh = useCallback(
    async (chooseId?: string) => apply(await fetchVoices().catch(() => null), chooseId),
    [apply],
  );

  useEffect(() => {
    let current = true;
    void fetchVoices()
      .catch(() => null)
      .then((fetched) => {
        if (current) apply(fetched);
      });
    return () => {
      current = false;
    };
  }, [apply]);

  return {
    ...state,
    chosen: state.voices.find((voice) => voice.id === state.chosenId),
    choose: (id) => setState((current) => ({ ...current, chosenId: id })),
    refresh,
  };
}
