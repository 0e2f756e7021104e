// SPDX-License-Identifier: MIT
// Playing narrations through one audio element.

/** Plays `url` on `audio` until it ends, fails, cannot start or is paused. */
export function playToEnd(audio: HTMLAudioElement, url: string): Promise<void> {
  return new Promise((resolve) => {
    const events = ["ended", "error", "pause"] as const;
    const finish = () => {
      for (const name of events) audio.removeEventListener(name, finish);
      resolve();
    };
    for (const name of events) audio.addEventListener(name, finish);
    audio.src = url;
    audio.play().catch(finish);
  });
}

/** Pauses and rewinds. */
export function stopAudio(audio: HTMLAudioElement | null): void {
  if (!audio) return;
  audio.pause();
  audio.currentTime = 0;
}
