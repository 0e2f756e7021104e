// SPDX-License-Identifier: MIT
// Every command the interface sends, compared with the native command table generated from the C++ rows.
import { describe, expect, expectTypeOf, it } from "vitest";

import { commandKeys, type CommandArgs } from "./commands";
import { nativeCommands, type NativeCommand } from "./commands.gen";

interface Mismatch {
  name: string;
  sent: readonly string[];
  native: readonly string[];
}

/** The commands present on both sides whose keys differ in name or order. */
function mismatches(sent: Record<string, readonly string[]>, table: readonly NativeCommand[]): Mismatch[] {
  const found: Mismatch[] = [];
  for (const row of table) {
    const keys = sent[row.name];
    const native = row.args.map(([key]) => key);
    if (keys && JSON.stringify(keys) !== JSON.stringify(native)) {
      found.push({ name: row.name, sent: keys, native });
    }
  }
  return found;
}

const pending = Object.keys(commandKeys).filter((name) => !nativeCommands.some((row) => row.name === name));

describe("the interface's commands against the native command table", () => {
  it("finds a row whose keys drifted", () => {
    const table: NativeCommand[] = [
      {
        name: "get_scenes",
        mode: "sync",
        args: [
          ["projectPath", "Text"],
          ["chapterId", "Text"],
        ],
      },
      { name: "open_project", mode: "sync", args: [["path", "Text"]] },
    ];
    expect(mismatches({ get_scenes: ["chapterId", "projectPath"], open_project: ["path"] }, table)).toEqual([
      { name: "get_scenes", sent: ["chapterId", "projectPath"], native: ["projectPath", "chapterId"] },
    ]);
  });

  it("every command present on both sides carries exactly the native keys in order", () => {
    expect(mismatches(commandKeys, nativeCommands)).toEqual([]);
  });

  it("names each native command once", () => {
    const names = nativeCommands.map((row) => row.name);
    expect(names.filter((name, index) => names.indexOf(name) !== index)).toEqual([]);
  });

  it("types a native command's arguments by its row", () => {
    expectTypeOf<CommandArgs<"open_project">>().toEqualTypeOf<{ path: string }>();
    expectTypeOf<CommandArgs<"search_project">["caseSensitive"]>().toEqualTypeOf<boolean>();
    expectTypeOf<CommandArgs<"update_chapter_color">["color"]>().toEqualTypeOf<string | null | undefined>();
    expectTypeOf<CommandArgs<"open_email_client">>().toEqualTypeOf<{
      toEmail: string;
      subject: string;
      body: string;
    }>();
    expectTypeOf<CommandArgs<"scaffold_chat">["conversationHistory"]>().toEqualTypeOf<string>();
  });

  for (const name of pending) {
    it.todo(`${name} (pending: no native row yet)`);
  }
});
