// SPDX-License-Identifier: MIT
// The three kinds of pitch and their lengths, counted as the web view counts text (UTF-16 units).

import type { Pitch } from "@/api/records";

export interface PitchType {
  value: string;
  /** Fixed English, not translated. */
  label: string;
  description: string;
  maximum: number;
}

export const PITCH_TYPES: readonly PitchType[] = [
  { value: "logline", label: "Logline", description: "One-sentence pitch (max 50 words)", maximum: 250 },
  { value: "elevator", label: "Elevator Pitch", description: "30-second pitch (75-100 words)", maximum: 600 },
  { value: "twitter", label: "Twitter Pitch", description: "Under 280 characters", maximum: 280 },
];

/**
 * Whether typing may turn `before` into `after`: up to the maximum, or shorter than before, so a longer
 * generated text can be cut down but not lengthened.
 */
export function typingAccepted(before: string, after: string, maximum: number): boolean {
  return after.length <= maximum || after.length < before.length;
}

/** The pitches of `type` in the order the command gave them. */
export function pitchesOf(pitches: readonly Pitch[], type: string): Pitch[] {
  return pitches.filter((pitch) => pitch.pitch_type === type);
}
