// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import type { Synopsis } from "@/api/records";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { saveSynopsis, synopsisGroups, targetWords } from "./synopses";

const project = aProject();

function aSynopsis(id: string, synopsis_type: string): Synopsis {
  return {
    id,
    project_id: project.id,
    title: id,
    synopsis_type,
    content: "a b",
    word_count: 2,
    version: 1,
    is_active: true,
    notes: null,
    created_at: "2026-01-01T00:00:00Z",
    updated_at: "2026-01-01T00:00:00Z",
  };
}

const grouped = (synopses: Synopsis[]) =>
  synopsisGroups(synopses).map((group) => [
    group.type.label.toUpperCase(),
    group.synopses.map((item) => item.id),
  ]);

describe("the synopsis list", () => {
  it.each([
    [
      "only extended ones",
      [aSynopsis("e1", "extended"), aSynopsis("e2", "extended")],
      [["EXTENDED (2000 WORDS)", ["e1", "e2"]]],
    ],
    [
      "an unknown type among them, in the table's order",
      [aSynopsis("x", "Long"), aSynopsis("o", "one-page"), aSynopsis("b", "brief")],
      [
        ["BRIEF (250 WORDS)", ["b"]],
        ["ONE-PAGE (500 WORDS)", ["o"]],
      ],
    ],
  ])("groups %s", (_, synopses, groups) => {
    expect(grouped(synopses)).toEqual(groups);
  });

  it("aims at 500 words for a type outside the table", () => {
    expect([targetWords("two-page"), targetWords("Long")]).toEqual([1000, 500]);
  });
});

describe("saving a synopsis", () => {
  let bridge: FakeBridge;
  const sent = () => bridge.calls.map((call) => [call.cmd, call.args]);
  beforeEach(() => {
    useProjectStore.setState({ currentProject: project });
    bridge = installFakeBridge((cmd) => (cmd === "create_synopsis" ? aSynopsis("new", "brief") : null));
  });
  afterEach(() => bridge.uninstall());

  const fields = { title: "Short", type: "brief", notes: "for agent X", content: "It ends well." };

  it("stores a new synopsis's notes with an update after the create", async () => {
    await saveSynopsis(project.id, null, fields);
    expect(sent()).toEqual([
      [
        "create_synopsis",
        {
          projectId: project.id,
          projectPath: project.path,
          title: "Short",
          synopsisType: "brief",
          content: "It ends well.",
        },
      ],
      [
        "update_synopsis",
        {
          synopsisId: "new",
          projectPath: project.path,
          title: "Short",
          content: "It ends well.",
          notes: "for agent X",
        },
      ],
    ]);
  });

  it("updates a stored one without its type, and creates one without notes in one call", async () => {
    await saveSynopsis(project.id, "s9", { ...fields, type: "extended" });
    await saveSynopsis(project.id, null, { ...fields, notes: "" });
    expect(sent()).toEqual([
      [
        "update_synopsis",
        {
          synopsisId: "s9",
          projectPath: project.path,
          title: "Short",
          content: "It ends well.",
          notes: "for agent X",
        },
      ],
      [
        "create_synopsis",
        {
          projectId: project.id,
          projectPath: project.path,
          title: "Short",
          synopsisType: "brief",
          content: "It ends well.",
        },
      ],
    ]);
  });
});
