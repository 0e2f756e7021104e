// SPDX-License-Identifier: MIT
// The boot splash of the page fades out once the interface is mounted.

const FADE_MS = 250;
const REMOVE_AFTER_MS = 260;

export function fadeOutSplash(): void {
  const splash = document.getElementById("vorlith-boot-splash");
  if (!splash) return;
  splash.style.transition = `opacity ${FADE_MS}ms ease`;
  splash.style.opacity = "0";
  window.setTimeout(() => splash.remove(), REMOVE_AFTER_MS);
}
