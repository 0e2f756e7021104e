// SPDX-License-Identifier: MIT
import { describe, expect, it, vi } from "vitest";

import { windowEvents } from "./windowEvents";

describe("window events", () => {
  it("carry their detail to each listener until it is removed", () => {
    const heard = vi.fn();
    const remove = windowEvents.listen("show-version-control", heard);
    windowEvents.emit("show-version-control", { snapshot: true });
    windowEvents.emit("show-version-control");
    remove();
    windowEvents.emit("show-version-control", { snapshot: false });
    expect(heard.mock.calls).toEqual([[{ snapshot: true }], [undefined]]);
  });
});

/** Checked by tsc, never run: each marked send must stay a type error. */
export function sendsThatDoNotCompile(): void {
  // @ts-expect-error the name is "show-recent-projects"
  windowEvents.emit("show-recent-project");
  // @ts-expect-error a verification link carries its token as text
  windowEvents.emit("deeplink:verify-email", 42);
  // @ts-expect-error the reset token is required
  windowEvents.emit("deeplink:reset-password");
  // @ts-expect-error an editor command names its type
  windowEvents.emit("vorlith-editor-command", { text: "x" });
  // @ts-expect-error the dialog's list is of recent projects
  windowEvents.listen("show-recent-projects", (detail: string[] | undefined) => detail);
}
