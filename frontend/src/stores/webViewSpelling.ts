// SPDX-License-Identifier: MIT
// The web view's own spell checking, which the editor's editable element uses only while both of the program's
// checks are off: switched on with the editing locale's dictionary then, and off (no dictionary held) otherwise.

import { webview } from "@/bridge";

import { usePreferencesStore } from "./preferencesStore";
import { useProjectStore } from "./projectStore";

/** The locale the web view checks with now, or null while its spell checking should be off. */
function wantedLocale(): string | null {
  const { spellCheckEnabled, grammarCheckEnabled, locale } = usePreferencesStore.getState();
  const projectOpen = useProjectStore.getState().currentProject !== null;
  return projectOpen && !spellCheckEnabled && !grammarCheckEnabled ? locale : null;
}

/** Keeps the web view's spell checking in step with the open project and its preferences; answers the stop. */
export function followWebViewSpelling(): () => void {
  // The web view starts with its spell checking off.
  let switchedTo: string | null = null;
  const follow = () => {
    const wanted = wantedLocale();
    if (wanted === switchedTo) return;
    switchedTo = wanted;
    webview.setSpellChecking(wanted).catch((error: unknown) => {
      console.error("Failed to switch the web view's spell checking:", error);
    });
  };
  const stops = [usePreferencesStore.subscribe(follow), useProjectStore.subscribe(follow)];
  follow();
  return () => stops.forEach((stop) => stop());
}
