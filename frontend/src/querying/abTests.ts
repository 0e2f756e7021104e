// SPDX-License-Identifier: MIT
// A/B tests of query letters: the dialog's letter choices, the creation of a test group, the leading
// variant of a group, and the list of the groups made. No command lists a project's groups, so the ids of
// the groups whose variants were all made are kept in the project preference "ab_test_groups".

import { CommandApi } from "@/api/commandApi";
import { call } from "@/api/commandReplies";
import type { ABTestVariant, QueryLetter } from "@/api/records";

import { atProject, openProjectPath } from "./projectRecords";

export const GROUPS_PREFERENCE = "ab_test_groups";

/** The dialog's fields; a letter field holds a letter id, or the empty text for none. */
export interface TestFields {
  name: string;
  letterA: string;
  letterB: string;
  letterC: string;
}

export const emptyTestFields: TestFields = { name: "", letterA: "", letterB: "", letterC: "" };

type LetterSlot = "letterA" | "letterB" | "letterC";

/** The letters `slot` may take: B never A's letter, C neither A's nor B's. */
export function lettersFor(
  slot: LetterSlot,
  letters: readonly QueryLetter[],
  fields: TestFields,
): QueryLetter[] {
  const taken =
    slot === "letterA" ? [] : slot === "letterB" ? [fields.letterA] : [fields.letterA, fields.letterB];
  return letters.filter((letter) => !taken.includes(letter.id));
}

/** The fields once `slot` takes `letterId`: a later slot that held that letter is emptied. */
export function chooseLetter(fields: TestFields, slot: LetterSlot, letterId: string): TestFields {
  const next = { ...fields, [slot]: letterId };
  if (letterId === "") return next;
  if (slot === "letterA" && next.letterB === letterId) next.letterB = "";
  if (slot !== "letterC" && next.letterC === letterId) next.letterC = "";
  return next;
}

/** Whether the dialog can create a group: a name and at least letters A and B. */
export function testComplete(fields: TestFields): boolean {
  return fields.name !== "" && fields.letterA !== "" && fields.letterB !== "";
}

/** The group ids kept in the preference's text, in the order they were made; none when there is no text. */
export function parseGroupIds(stored: string | null): string[] {
  if (stored === null || stored === "") return [];
  const value: unknown = JSON.parse(stored);
  if (!Array.isArray(value) || !value.every((id) => typeof id === "string")) {
    throw new Error(`the preference "${GROUPS_PREFERENCE}" is not a list of group ids: ${stored}`);
  }
  return value;
}

async function storedGroupIds(projectId: string): Promise<string[]> {
  return parseGroupIds(await CommandApi.getPreference(projectId, openProjectPath(), GROUPS_PREFERENCE));
}

async function keepGroupId(projectId: string, groupId: string): Promise<void> {
  const ids = await storedGroupIds(projectId);
  const value = JSON.stringify([...ids, groupId]);
  await CommandApi.setPreference(projectId, openProjectPath(), GROUPS_PREFERENCE, value);
}

/** The project's test groups by id, in the order they were made, each with its variants by name. */
export async function loadTestGroups(projectId: string): Promise<Map<string, ABTestVariant[]>> {
  const groups = new Map<string, ABTestVariant[]>();
  for (const id of await storedGroupIds(projectId)) {
    groups.set(
      id,
      await call("get_ab_test_variants", { variantGroupId: id, projectPath: openProjectPath() }),
    );
  }
  return groups;
}

/**
 * Creates the group `fields` describes, one call after another: variants A, B and C (when chosen) under
 * the group id "test-" and the time in ms, then the note naming the test on each letter. A failure stops
 * where it happens and what was done stays; a group is listed once all its variants are made.
 */
export async function createTestGroup(
  projectId: string,
  fields: TestFields,
  now = Date.now(),
): Promise<string> {
  const groupId = `test-${now}`;
  const chosen = (
    [
      ["A", fields.letterA],
      ["B", fields.letterB],
      ["C", fields.letterC],
    ] as const
  ).filter(([, letterId]) => letterId !== "");
  for (const [variantName, queryLetterId] of chosen) {
    await call("create_ab_test_variant", {
      ...atProject(projectId),
      variantGroupId: groupId,
      variantName,
      queryLetterId,
    });
  }
  await keepGroupId(projectId, groupId);
  for (const [, letterId] of chosen) {
    await call("update_query_letter", {
      letterId,
      projectPath: openProjectPath(),
      notes: `Part of A/B test: ${fields.name}`,
    });
  }
  return groupId;
}

/** A variant's conversion rate, an absent one counting as 0. */
export function conversionRate(variant: ABTestVariant): number {
  return variant.conversion_rate ?? 0;
}

/** The variant with the highest conversion rate, the earlier one on a tie; none for an empty group. */
export function leadingVariant(variants: readonly ABTestVariant[]): ABTestVariant | null {
  return variants.reduce<ABTestVariant | null>(
    (best, variant) => (best === null || conversionRate(variant) > conversionRate(best) ? variant : best),
    null,
  );
}

/** The sum of the group's submissions over its variants. */
export function totalSubmissions(variants: readonly ABTestVariant[]): number {
  return variants.reduce((sum, variant) => sum + variant.submissions_count, 0);
}
