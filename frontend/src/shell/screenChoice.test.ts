// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { chooseScreen, type Screen } from "./screenChoice";

// showWelcome, signedIn, guestMode, sessionLoading, projectOpen → screen
const rows: [string, boolean, boolean, boolean, boolean, boolean, Screen][] = [
  ["first start, nobody signed in", true, false, false, false, false, "welcome"],
  ["while the session loads", true, false, false, true, false, "projects"],
  ["a restored session never sees the welcome screen", true, true, false, false, false, "projects"],
  ["guest mode", true, false, true, false, false, "projects"],
  ["welcome left, signed out later", false, false, false, false, false, "projects"],
  ["a project open", false, true, false, false, true, "workspace"],
  ["a project open while loading", true, false, false, true, true, "workspace"],
  ["welcome wins over an open project when nobody is signed in", true, false, false, false, true, "welcome"],
];

describe("chooseScreen", () => {
  it.each(rows)("%s", (_name, showWelcome, signedIn, guestMode, sessionLoading, projectOpen, screen) => {
    expect(chooseScreen({ showWelcome, signedIn, guestMode, sessionLoading, projectOpen })).toBe(screen);
  });
});
