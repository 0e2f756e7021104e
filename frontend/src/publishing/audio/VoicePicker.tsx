// SPDX-License-Identifier: MIT
// The voice choice with its groups and the refresh button.

import { RefreshCw } from "lucide-react";

import type { VoiceChoice } from "./useVoices";
import { voiceGroups, voiceLabel, type VoiceTool } from "./voices";

interface VoicePickerProps {
  choice: VoiceChoice;
  tool: VoiceTool;
  label: string;
  refreshLabel: string;
  demoId?: string;
}

export function VoicePicker({ choice, tool, label, refreshLabel, demoId }: VoicePickerProps) {
  return (
    <label className="flex items-center gap-2 text-sm">
      <span>{label}</span>
      <select
        className="rounded-md border bg-background px-2 py-1 text-sm"
        value={choice.chosenId}
        onChange={(event) => choice.choose(event.target.value)}
        data-demo-id={demoId}
        data-testid="voice-select"
      >
        {voiceGroups(choice.voices, tool).map((group) => (
          <optgroup key={group.name} label={group.name}>
            {group.voices.map((voice) => (
              <option key={voice.id} value={voice.id}>
                {voiceLabel(voice)}
              </option>
            ))}
          </optgroup>
        ))}
      </select>
      <button
        type="button"
        className="rounded-md border p-1 hover:bg-accent"
        title={refreshLabel}
        aria-label={refreshLabel}
        onClick={() => void choice.refresh()}
      >
        <RefreshCw className="h-4 w-4" aria-hidden />
      </button>
    </label>
  );
}
