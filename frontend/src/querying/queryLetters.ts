// SPDX-License-Identifier: MIT
// The query letter builder's form and what its buttons send: the letter's generation and its save, which
// updates the open letter or stores a new one.

import { CommandApi } from "@/api/commandApi";
import { call } from "@/api/commandReplies";
import type { QueryLetter } from "@/api/records";

import { atProject, openProjectPath } from "./projectRecords";
import { commaList, leadingInteger, textOrNull } from "./queryingText";

/** The builder's eight fields, as typed; `title` is the letter's own title. */
export interface LetterFields {
  title: string;
  bookTitle: string;
  genre: string;
  wordCount: string;
  hook: string;
  bio: string;
  comps: string;
  content: string;
}

export const emptyLetterFields: LetterFields = {
  title: "",
  bookTitle: "",
  genre: "",
  wordCount: "",
  hook: "",
  bio: "",
  comps: "",
  content: "",
};

/** The fields once `letter` is selected: its own texts; book title, word count and comps keep theirs. */
export function fieldsOfLetter(letter: QueryLetter, fields: LetterFields): LetterFields {
  return {
    ...fields,
    title: letter.title,
    content: letter.content,
    hook: letter.hook ?? "",
    bio: letter.bio ?? "",
    genre: letter.genre ?? "",
  };
}

/** Refuses a generation until the three fields it needs are filled in. */
export function refuseLetterGeneration(fields: LetterFields): string | null {
  const ready = fields.bookTitle !== "" && fields.genre !== "" && fields.wordCount !== "";
  return ready ? null : "queryLetterBuilder.needGenerateFields";
}

/** Asks the AI service for a letter from the form (the hook is not sent). */
export function generateLetter(
  projectId: string,
  fields: LetterFields,
  model: string | undefined,
): Promise<string> {
  return CommandApi.aiGenerateQueryLetter(
    projectId,
    openProjectPath(),
    model,
    fields.bookTitle,
    leadingInteger(fields.wordCount),
    fields.genre,
    textOrNull(fields.bio),
    commaList(fields.comps),
  );
}

/**
 * Stores the form: over `letterId` when given (every field's text, an empty one clearing its column), else
 * as a new letter, whose genre and comps the create cannot take and a follow-up update stores; answers the
 * letter's id.
 */
export async function saveLetter(projectId: string, letterId: string | null, fields: LetterFields) {
  const projectPath = openProjectPath();
  if (letterId !== null) {
    await call("update_query_letter", {
      letterId,
      projectPath,
      title: fields.title,
      content: fields.content,
      hook: fields.hook,
      bio: fields.bio,
      comps: fields.comps,
      genre: fields.genre,
    });
    return letterId;
  }
  const created = await call("create_query_letter", {
    ...atProject(projectId),
    title: fields.title,
    content: fields.content,
    hook: textOrNull(fields.hook),
    bio: textOrNull(fields.bio),
  });
  if (fields.genre !== "" || fields.comps !== "") {
    await call("update_query_letter", {
      letterId: created.id,
      projectPath,
      genre: textOrNull(fields.genre),
      comps: textOrNull(fields.comps),
    });
  }
  return created.id;
}
