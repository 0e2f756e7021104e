// SPDX-License-Identifier: MIT
// What a store needs of the project preferences it keeps its state in.

/** The project preferences a store reads and writes. */
export interface PreferenceAccess {
  get: (projectId: string, projectPath: string, key: string) => Promise<string | null>;
  set: (projectId: string, projectPath: string, key: string, value: string) => Promise<unknown>;
}
