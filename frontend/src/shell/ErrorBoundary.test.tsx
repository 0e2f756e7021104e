// SPDX-License-Identifier: MIT
import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { resetReportGateForTests } from "@/api/crashReporter";

import { installFakeBridge } from "../../tests/helpers/fakeBridge";
import { ErrorBoundary } from "./ErrorBoundary";

function Broken(): never {
  throw new Error("chapter list exploded");
}

describe("ErrorBoundary", () => {
  it("shows the panel instead of the interface and reports the rendering failure", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    resetReportGateForTests();
    const bridge = installFakeBridge();
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByRole("heading").textContent).toBe("Something went wrong");
    expect(screen.getByText("The app encountered an unexpected error. Please restart Vorlith.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Reload" })).toBeTruthy();
    await vi.waitFor(() => expect(bridge.calls).toHaveLength(1));
    bridge.uninstall();
    const payload = bridge.calls[0]?.args.payload as Record<string, unknown>;
    expect(bridge.calls[0]?.cmd).toBe("report_crash");
    expect(payload).toMatchObject({ source: "frontend-boundary", message: "chapter list exploded" });
    expect((payload.context as { componentStack: string }).componentStack).toContain("Broken");
  });
});
