// SPDX-License-Identifier: MIT
// The voice list of an audio tool: fetched on opening and on refresh, the defaults when that fails.

import { useCallback, useEffect, useState } from "react";

import { DEFAULT_VOICE_ID, DefaultVoices, fetchVoices, type Voice } from "./narrationService";
import { voicesAfterFetch } from "./voices";

export interface VoiceChoice {
  voices: readonly Voice[];
  chosenId: string;
  chosen: Voice | undefined;
  choose: (id: string) => void;
  /** Refetches the list; `chooseId` is chosen afterwards (a voice just cloned). */
  refresh: (chooseId?: string) => Promise<void>;
}

/** The voice list; `fixed` (a running demo) offers the default voices and never asks the service. */
export function useVoices(fixed = false): VoiceChoice {
  const [state, setState] = useState<{ voices: readonly Voice[]; chosenId: string }>(
    fixed ? { voices: DefaultVoices, chosenId: DEFAULT_VOICE_ID } : { voices: [], chosenId: "" },
  );

  const apply = useCallback((fetched: Voice[] | null, chooseId?: string) => {
    setState((current) => {
      const next = voicesAfterFetch(fetched, current);
      return chooseId ? { ...next, chosenId: chooseId } : next;
    });
  }, []);

  const refresh = useCallback(
    async (chooseId?: string) => {
      if (!fixed) apply(await fetchVoices().catch(() => null), chooseId);
    },
    [apply, fixed],
  );

  useEffect(() => {
    if (fixed) return;
    let current = true;
    void fetchVoices()
      .catch(() => null)
      .then((fetched) => {
        if (current) apply(fetched);
      });
    return () => {
      current = false;
    };
  }, [apply, fixed]);

  return {
    ...state,
    chosen: state.voices.find((voice) => voice.id === state.chosenId),
    choose: (id) => setState((current) => ({ ...current, chosenId: id })),
    refresh,
  };
}
