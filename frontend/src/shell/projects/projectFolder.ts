// SPDX-License-Identifier: MIT
// The folder a new project is created in, built from the name the writer typed.

/** The folder of a new project: the parent folder, "/", the name and ".manuscript". */
export function projectFolderPath(parent: string, name: string): string {
  return `${parent.replace(/\/+$/, "")}/${name}.manuscript`;
}

/** False for a name that would leave the parent folder or hide the project: one holding "/" or led by ".". */
export function isUsableProjectName(name: string): boolean {
  return !name.includes("/") && !name.startsWith(".");
}

/** A folder name for a project name from elsewhere (a cloud project's): "/" becomes "-", leading dots go. */
export function folderNameFor(name: string): string {
  const safe = name.replaceAll("/", "-").replace(/^\.+/, "").trim();
  return safe === "" ? "Untitled" : safe;
}
