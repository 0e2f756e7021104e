// SPDX-License-Identifier: MIT
// Playing narrations through one audio element.

/** Plays `url` on `audio` until it ends, fails or cannot start, or until `stopped` is aborted. */
export function playToEnd(audio: HTMLAudioElement, url: string, stopped: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    const events = ["ended", "error"] as const;
    const finish = () => {
      for (const name of events) audio.removeEventListener(name, finish);
      stopped.removeEventListener("abort", finish);
      resolve();
    };
    for (const name of events) audio.addEventListener(name, finish);
    stopped.addEventListener("abort", finish);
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
