// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it } from "vitest";

import { letterBody, localDateText } from "./emailQuery";
import { commaList, countWords, leadingInteger } from "./queryingText";

describe("reading the querying fields", () => {
  it.each([
    ["85000", 85000],
    ["85000.5", 85000],
    ["  120k", 120],
    [".5", 0],
  ])("the word count %j is sent as %i", (text, sent) => {
    expect(leadingInteger(text)).toBe(sent);
  });

  it.each([
    ["", null],
    [" , , ", []],
    ["Dune by F. Herbert, , Emma ", ["Dune by F. Herbert", "Emma"]],
  ])("the comma list %j is %j", (text, list) => {
    expect(commaList(text)).toEqual(list);
  });

  it("counts the pieces between runs of white space", () => {
    expect(countWords("")).toBe(0);
    expect(countWords("  one\ttwo\n\nthree  ")).toBe(3);
  });
});

describe("the query e-mail", () => {
  it.each([
    ["Ms Rowe", "I loved your talk.", "Dear Ms Rowe,\n\nI loved your talk.\n\nLETTER"],
    ["Ms Rowe", "", "Dear Ms Rowe,\n\nLETTER"],
    ["", "I loved your talk.", "I loved your talk.\n\nLETTER"],
    ["", "", "LETTER"],
  ])("with name %j and personalization %j the body is %j", (name, personal, body) => {
    expect(letterBody(name, personal, "LETTER")).toBe(body);
  });

  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it("dates a query by the writer's calendar, not by UTC", () => {
    process.env.TZ = "America/Los_Angeles";
    // 23:30 on 1 March in Los Angeles is already 2 March in UTC.
    const evening = new Date("2026-03-02T07:30:00Z");
    expect(evening.getHours()).toBe(23);
    expect(localDateText(evening)).toBe("2026-03-01");
    process.env.TZ = "Pacific/Kiritimati";
    expect(localDateText(new Date("2026-03-01T10:30:00Z"))).toBe("2026-03-02");
  });
});
