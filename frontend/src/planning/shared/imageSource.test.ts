// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { BOARD_ADDRESSES, CARD_ADDRESSES, imageReference } from "./imageSource";

describe("stored image references", () => {
  it.each([
    ["https://img.example/a.png", { use: "https://img.example/a.png" }, { use: "https://img.example/a.png" }],
    ["http://img.example/a.png", { use: "http://img.example/a.png" }, { use: "http://img.example/a.png" }],
    [
      "data:image/png;base64,aGk=",
      { use: "data:image/png;base64,aGk=" },
      { read: "data:image/png;base64,aGk=" },
    ],
    ["asset://localhost/a.png", { read: "asset://localhost/a.png" }, { use: "asset://localhost/a.png" }],
    [
      "vorlith://localhost/a.png",
      { read: "vorlith://localhost/a.png" },
      { use: "vorlith://localhost/a.png" },
    ],
    ["file://x.png", { read: "x.png" }, { read: "x.png" }],
    ["file:///x.png", { read: "/x.png" }, { read: "/x.png" }],
    [
      ".manuscript/characters/character_c1.png",
      { read: ".manuscript/characters/character_c1.png" },
      { read: ".manuscript/characters/character_c1.png" },
    ],
    ["ab", null, null],
    ["file://ab", null, null],
    ["", null, null],
  ])("%s: on the entity card and on the board", (reference, onCard, onBoard) => {
    expect(imageReference(reference, CARD_ADDRESSES)).toEqual(onCard);
    expect(imageReference(reference, BOARD_ADDRESSES)).toEqual(onBoard);
  });
});
