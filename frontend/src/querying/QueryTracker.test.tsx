// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { QueryTracker } from "./QueryTracker";

const project = aProject();
let bridge: FakeBridge;
let failUpdates: number;

const sent = () => bridge.calls.filter((call) => /_query_submission$/.test(call.cmd));
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const dialog = () => within(screen.getByRole("dialog"));
const fill = (label: string, value: string) =>
  fireEvent.change(dialog().getByLabelText(label), { target: { value } });

async function save() {
  fireEvent.click(dialog().getByRole("button", { name: "Save" }));
  await settle();
}

beforeEach(() => {
  useProjectStore.setState({ currentProject: project });
  failUpdates = 0;
  bridge = installFakeBridge((cmd) => {
    if (cmd === "get_query_submissions") return [];
    if (cmd === "calculate_query_analytics") return null;
    if (cmd === "create_query_submission") return { id: "s9" };
    if (cmd === "update_query_submission" && failUpdates-- > 0) throw new Error("database is locked");
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("adding a submission", () => {
  it("stores the dialog's status, response and notes on the new submission, and a retry adds no second one", async () => {
    render(<QueryTracker projectId={project.id} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Add Submission" }));
    fill("Agent Name *", "Jo Rowe");
    fill("Email *", "jo@rowe.example");
    fill("Submission Date *", "2026-03-01");
    fill("Status", "rejected");
    fill("Response Type", "form");
    fill("Internal Notes", "Resend in spring");
    failUpdates = 1;
    await save();

    expect(bridge.calls.map((call) => call.cmd)).toContain("plugin:dialog|message");
    expect(screen.getByRole("dialog", { name: "Edit Submission" })).toBeTruthy();
    await save();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(sent().map((call) => call.cmd)).toEqual([
      "create_query_submission",
      "update_query_submission",
      "update_query_submission",
    ]);
    expect(sent()[0]?.args).toMatchObject({
      queryLetterId: null,
      agencyName: null,
      submissionDate: "2026-03-01",
    });
    expect(JSON.parse(sent()[2]?.json ?? "")).toEqual({
      submissionId: "s9",
      projectPath: project.path,
      status: "rejected",
      responseDate: null,
      responseType: "form",
      responseNotes: null,
      followUpDate: null,
      materialsRequested: null,
      priority: null,
      notes: "Resend in spring",
    });
  });
});
