// SPDX-License-Identifier: MIT
// The voice choice both audio tools share: the list with its fallback, and its groups and labels.

import { DEFAULT_VOICE_ID, DefaultVoices, type Voice } from "./narrationService";

/** Which tool shows the choice; each names a different set of groups. */
export type VoiceTool = "readAloud" | "studio";

const CUSTOM_VOICES = "Custom Voices";
const groupNames: Record<VoiceTool, Record<string, string>> = {
  readAloud: {
    grok: "Grok Voice",
    xai: "Grok Voice",
    google: "Google",
    openai: "OpenAI",
    cloned: CUSTOM_VOICES,
  },
  studio: { grok: "Grok Voice", xai: "Grok Voice", cloned: CUSTOM_VOICES },
};

export function groupKey(voice: Voice): string {
  if (voice.category === "cloned") return "cloned";
  return voice.provider || "other";
}

export function groupName(key: string, tool: VoiceTool): string {
  return groupNames[tool][key] ?? key.charAt(0).toUpperCase() + key.slice(1);
}

/** The voices under their group headings, in first-seen order. */
export function voiceGroups(voices: readonly Voice[], tool: VoiceTool): { name: string; voices: Voice[] }[] {
  const groups = new Map<string, Voice[]>();
  for (const voice of voices) {
    const key = groupKey(voice);
    groups.set(key, [...(groups.get(key) ?? []), voice]);
  }
  return [...groups].map(([key, members]) => ({ name: groupName(key, tool), voices: members }));
}

export function voiceLabel(voice: Voice): string {
  const description = voice.description ? ` - ${voice.description}` : "";
  return `${voice.name}${description}${voice.category === "cloned" ? " (Custom)" : ""}`;
}

/** The list and choice after a fetch: its voices when it gave some, the defaults when it failed. */
export function voicesAfterFetch(
  fetched: Voice[] | null,
  current: { voices: readonly Voice[]; chosenId: string },
): { voices: readonly Voice[]; chosenId: string } {
  if (fetched === null) return { voices: DefaultVoices, chosenId: current.chosenId || DEFAULT_VOICE_ID };
  if (fetched.length === 0) return current;
  return { voices: fetched, chosenId: current.chosenId || (fetched[0]?.id ?? "") };
}
