// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import i18n from "@/i18n";

import { explanationKey, responseKind, sentimentWidth, toneColour, toneText } from "./responseAnalysis";
import { requestRateText, ResponseTypes, shownDate, statusLook, SubmissionStatuses } from "./submissions";

describe("the tracker's figures and tables", () => {
  it.each([
    [33.333, "33.3%"],
    [50, "50.0%"],
    [100, "100.0%"],
    [0.04, "0.0%"],
    [0, "0%"],
    [null, "0%"],
  ])("the request rate %j is shown as %j", (rate, text) => {
    expect(requestRateText(rate)).toBe(text);
  });

  it("lists the six statuses in order with their labels, an unknown one as its raw text in the pending look", () => {
    expect(SubmissionStatuses.map((entry) => [entry.status, i18n.t(entry.label)])).toEqual([
      ["pending", "Pending"],
      ["partial_request", "Partial Request"],
      ["full_request", "Full Request"],
      ["rejected", "Rejected"],
      ["accepted", "Offer!"],
      ["no_response", "No Response"],
    ]);
    const pending = statusLook("pending");
    const unknown = statusLook("Waiting ");
    expect(unknown).toMatchObject({
      known: false,
      label: "Waiting ",
      colour: pending.colour,
      icon: pending.icon,
    });
    expect(statusLook("accepted")).toMatchObject({ known: true, label: "queryTracker.statusOffer" });
  });

  it("offers the empty response type and the three kinds", () => {
    expect(ResponseTypes.map((entry) => [entry.value, i18n.t(entry.label)])).toEqual([
      ["", "-"],
      ["form", "Form Rejection"],
      ["personalized", "Personalized Rejection"],
      ["request", "Material Request"],
    ]);
  });
});

describe.each(["Pacific/Kiritimati", "America/Adak"])("stored dates in the time zone %s", (zone) => {
  const before = process.env.TZ;
  beforeEach(() => {
    process.env.TZ = zone;
  });
  afterEach(() => {
    if (before === undefined) delete process.env.TZ;
    else process.env.TZ = before;
  });

  it("shows 2026-03-01 as 1 March 2026 in the local short format", () => {
    expect(new Date().getTimezoneOffset()).toBe(zone === "Pacific/Kiritimati" ? -840 : 600);
    expect(shownDate("2026-03-01", "en-GB")).toBe("01/03/2026");
    expect(shownDate("2026-03-01", "en-US")).toBe("3/1/2026");
    expect(shownDate("2026-12-31", "de-DE")).toBe("31.12.2026");
  });

  it("shows a text that is no stored date as it is", () => {
    expect(shownDate("March 1", "en-GB")).toBe("March 1");
    expect(shownDate("2026-03-01T10:00", "en-GB")).toBe("2026-03-01T10:00");
  });
});

describe("the reading of an agent's reply", () => {
  it.each([
    ["form_rejection", "Form Rejection", "This is a standard form rejection."],
    ["personalized_rejection", "Personalized Rejection", "This rejection includes personal feedback!"],
    ["partial_request", "Partial Request", "Congratulations!"],
    ["full_request", "Full Request", "Excellent news!"],
    ["offer", "Offer of Representation!", "Amazing!"],
  ])("%s is shown as %j and explained", (type, label, explanation) => {
    expect(i18n.t(responseKind(type).label)).toBe(label);
    expect(i18n.t(explanationKey(type) ?? "")).toMatch(new RegExp(`^${explanation}`));
  });

  it.each(["personalized", "", "constructor", "Offer"])("%j is Unknown without explanation", (type) => {
    expect(i18n.t(responseKind(type).label)).toBe("Unknown");
    expect(explanationKey(type)).toBeNull();
  });

  it("colours three tones, capitalises each word and fills the bar to the score", () => {
    expect(["encouraging", "enthusiastic", "critical", "neutral"].map(toneColour)).toEqual([
      "text-green-600",
      "text-purple-600",
      "text-red-600",
      "text-gray-600",
    ]);
    expect(toneText("cautiously optimistic")).toBe("Cautiously Optimistic");
    expect(sentimentWidth(7)).toBe(70);
    expect(sentimentWidth(12)).toBe(100);
  });
});
