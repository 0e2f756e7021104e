// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import type { ABTestVariant, QueryLetter } from "@/api/records";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import {
  chooseLetter,
  createTestGroup,
  emptyTestFields,
  leadingVariant,
  lettersFor,
  loadTestGroups,
  parseGroupIds,
} from "./abTests";

function variant(variant_name: string, conversion_rate: number | null): ABTestVariant {
  return { variant_name, conversion_rate } as ABTestVariant;
}

const letters = ["l1", "l2", "l3"].map((id) => ({ id, title: id, version: 1 }) as QueryLetter);
const ids = (list: QueryLetter[]) => list.map((letter) => letter.id);

describe("the leading variant", () => {
  it.each([
    [
      "the highest rate",
      [
        ["A", 10],
        ["B", 50],
        ["C", 20],
      ],
      "B",
    ],
    [
      "the earlier one on a tie",
      [
        ["A", 20],
        ["B", 40],
        ["C", 40],
      ],
      "B",
    ],
    [
      "the first when all are 0",
      [
        ["A", 0],
        ["B", 0],
      ],
      "A",
    ],
    [
      "an absent rate counting as 0",
      [
        ["A", null],
        ["B", 0.5],
      ],
      "B",
    ],
    [
      "absent beside 0 on a tie",
      [
        ["A", 0],
        ["B", null],
      ],
      "A",
    ],
  ] as const)("is %s", (_, rows, name) => {
    expect(leadingVariant(rows.map(([n, rate]) => variant(n, rate)))?.variant_name).toBe(name);
  });

  it("is none in an empty group", () => {
    expect(leadingVariant([])).toBeNull();
  });
});

describe("the dialog's letter choices", () => {
  it("offers every letter for A, none of A's for B, and neither A's nor B's for C", () => {
    const fields = { ...emptyTestFields, letterA: "l1", letterB: "l2" };
    expect(ids(lettersFor("letterA", letters, fields))).toEqual(["l1", "l2", "l3"]);
    expect(ids(lettersFor("letterB", letters, fields))).toEqual(["l2", "l3"]);
    expect(ids(lettersFor("letterC", letters, fields))).toEqual(["l3"]);
    expect(ids(lettersFor("letterC", letters, emptyTestFields))).toEqual(["l1", "l2", "l3"]);
  });

  it("empties a later choice that a new earlier choice takes", () => {
    const full = { ...emptyTestFields, letterA: "l1", letterB: "l2", letterC: "l3" };
    expect(chooseLetter(full, "letterA", "l2")).toMatchObject({ letterA: "l2", letterB: "", letterC: "l3" });
    expect(chooseLetter(full, "letterA", "l3")).toMatchObject({ letterB: "l2", letterC: "" });
    expect(chooseLetter(full, "letterB", "l3")).toMatchObject({ letterA: "l1", letterC: "" });
    expect(chooseLetter(full, "letterB", "")).toMatchObject({ letterB: "", letterC: "l3" });
  });
});

describe("test groups", () => {
  const project = aProject();
  let bridge: FakeBridge;
  let stored: string | null;
  let failOn: string | null;

  const sent = () =>
    bridge.calls
      .filter((call) => call.cmd !== "get_preference")
      .map((call) => [call.cmd, call.args.variantName ?? call.args.letterId ?? call.args.value]);

  beforeEach(() => {
    useProjectStore.setState({ currentProject: project });
    stored = null;
    failOn = null;
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "create_ab_test_variant" && args.variantName === failOn) {
        throw new Error("FOREIGN KEY constraint failed");
      }
      if (cmd === "get_preference") return stored;
      if (cmd === "set_preference") stored = args.value as string;
      if (cmd === "get_ab_test_variants") return [variant("A", null)];
      return null;
    });
  });

  afterEach(() => bridge.uninstall());

  it("makes the variants in order, lists the group, then notes each letter", async () => {
    stored = '["test-1"]';
    const fields = { name: "Hooks", letterA: "l2", letterB: "l1", letterC: "l3" };
    expect(await createTestGroup(project.id, fields, 1700000000123)).toBe("test-1700000000123");
    expect(sent()).toEqual([
      ["create_ab_test_variant", "A"],
      ["create_ab_test_variant", "B"],
      ["create_ab_test_variant", "C"],
      ["set_preference", '["test-1","test-1700000000123"]'],
      ["update_query_letter", "l2"],
      ["update_query_letter", "l1"],
      ["update_query_letter", "l3"],
    ]);
    const variantB = bridge.calls.find((call) => call.args.variantName === "B")?.args;
    expect(variantB).toMatchObject({ variantGroupId: "test-1700000000123", queryLetterId: "l1" });
    const note = bridge.calls.find((call) => call.cmd === "update_query_letter")?.json;
    expect(JSON.parse(note ?? "")).toEqual({
      letterId: "l2",
      projectPath: project.path,
      notes: "Part of A/B test: Hooks",
    });
    expect([...(await loadTestGroups(project.id)).keys()]).toEqual(["test-1", "test-1700000000123"]);
  });

  it("stops at a failed variant and does not list the group", async () => {
    failOn = "B";
    const fields = { name: "Hooks", letterA: "l1", letterB: "l2", letterC: "" };
    await expect(createTestGroup(project.id, fields, 5)).rejects.toThrow("FOREIGN KEY constraint failed");
    expect(sent()).toEqual([
      ["create_ab_test_variant", "A"],
      ["create_ab_test_variant", "B"],
    ]);
    expect(stored).toBeNull();
  });

  it("reads the kept ids and refuses a preference that is no list of ids", () => {
    expect(parseGroupIds(null)).toEqual([]);
    expect(parseGroupIds('["test-1","test-2"]')).toEqual(["test-1", "test-2"]);
    expect(() => parseGroupIds('{"a":1}')).toThrow('the preference "ab_test_groups" is not a list');
    expect(() => parseGroupIds("[1]")).toThrow("not a list of group ids");
  });
});
