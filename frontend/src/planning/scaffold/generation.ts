// SPDX-License-Identifier: MIT
// Generating the outline in three phases: the beat sheet, the chapter list, then the chapters' details in
// batches of eight. Each phase is one request whose answer must be JSON.

import { phaseSystemMessage } from "./conversation";
import {
  buildProposal,
  DEFAULT_CHAPTER_COUNT,
  extractJson,
  mergeDetails,
  readBeatSheet,
  readChapterList,
} from "./outlineJson";
import type {
  PhaseId,
  PhaseStatus,
  ProposalChapter,
  ScaffoldMessage,
  ScaffoldProposal,
  ScaffoldSettings,
} from "./scaffoldModel";
import { callPhase, PHASE_MAX_TOKENS } from "./scaffoldService";

export const DETAIL_BATCH_SIZE = 8;

const BEAT_SHEET_MESSAGE =
  "Based on our entire conversation about my story, generate a high-level story structure. Include the " +
  "three-act breakdown, key turning points, themes, and how many chapters we need.";

const BEAT_SHEET_INSTRUCTIONS = `Generate a beat sheet / story structure. Output a JSON object with this exact format:
{
  "totalWordCount": 90000,
  "chapterCount": 25,
  "themes": ["theme 1", "theme 2"],
  "acts": [
    { "name": "Act 1 - Setup", "chapterRange": "Chapters 1-7", "description": "What happens in this act", "keyBeats": ["beat 1", "beat 2"] },
    { "name": "Act 2 - Rising Action", "chapterRange": "Chapters 8-18", "description": "What happens in this act", "keyBeats": ["beat 1", "beat 2"] },
    { "name": "Act 3 - Climax & Resolution", "chapterRange": "Chapters 19-25", "description": "What happens in this act", "keyBeats": ["beat 1", "beat 2"] }
  ],
  "characterArcs": [{ "character": "Name", "arc": "How they change" }]
}
chapterCount rule: 80-90k words: 20-25 chapters; 90-100k words: 22-28 chapters; 100-120k words: 25-35 chapters; never fewer than 15 chapters.`;

function chapterListMessage(beatSheetJson: string, count: number): string {
  return `Using this story structure:\n${beatSheetJson}\n\nGenerate the full list of ${count} chapters with titles, summaries, structural roles, and suggested word counts.`;
}

function chapterListInstructions(count: number): string {
  return `Generate a chapter list based on the beat sheet provided. Output JSON:
{
  "chapters": [
    { "title": "Chapter title", "order": 1, "summary": "2-4 sentence detailed summary", "structuralRole": "Act 1 - Opening/Hook", "suggestedWordCount": 4000 }
  ]
}
Generate ALL ${count} chapters. Do not skip any.`;
}

function detailsMessage(
  settings: ScaffoldSettings,
  batch: readonly ProposalChapter[],
  first: number,
  last: number,
) {
  const what = settings.structureType === "chapters-and-scenes" ? "scenes" : "key scenes";
  const listed = batch.map(({ title, order, summary, structuralRole, suggestedWordCount }) => ({
    title,
    order,
    summary,
    structuralRole,
    suggestedWordCount,
  }));
  return `Add detailed goals, key beats, and ${what} for chapters ${first} through ${last}:\n${JSON.stringify(listed, null, 2)}`;
}

const DETAILS_INSTRUCTIONS = `Add rich detail to these chapters. Output JSON:
{
  "chapters": [
    {
      "title": "same title",
      "order": 1,
      "summary": "same or enhanced summary",
      "goals": ["goal 1", "goal 2"],
      "suggestedWordCount": 4000,
      "structuralRole": "Act 1 - Opening/Hook",
      "keyBeats": ["beat 1", "beat 2"],
      "scenes": [{ "title": "Scene title", "summary": "What happens", "suggestedWordCount": 1500, "purpose": "Why the scene matters" }]
    }
  ]
}
Include 2-4 goals, 2-5 key beats, and 2-5 scenes per chapter. Be specific and detailed.`;

/** Splits the chapter list into the detail phase's batches. */
export function detailBatches<T>(chapters: readonly T[]): T[][] {
  const batches: T[][] = [];
  for (let at = 0; at < chapters.length; at += DETAIL_BATCH_SIZE) {
    batches.push(chapters.slice(at, at + DETAIL_BATCH_SIZE));
  }
  return batches;
}

/** A batch with its details merged in; an answer that cannot be read keeps the batch as listed. */
function detailedBatch(batch: ProposalChapter[], answer: string, range: string): ProposalChapter[] {
  try {
    const merged = mergeDetails(batch, extractJson(answer));
    if (merged) return merged;
    console.error(`Failed to parse details for chapters ${range}: no chapter list`);
  } catch (error) {
    console.error(`Failed to parse details for chapters ${range}:`, error);
  }
  return batch;
}

export interface GenerationInput {
  token: string;
  model: string;
  settings: ScaffoldSettings;
  messages: readonly ScaffoldMessage[];
  chapterTitles: readonly string[];
}

/** What the screen hears while the phases run. */
export interface GenerationListener {
  phase: (id: PhaseId, status: PhaseStatus, result?: string) => void;
  progress: (text: string | null) => void;
  cost: (added: number) => void;
}

/** Runs the three phases and answers the proposal; throws with the message the writer is shown. */
export async function generateProposal(
  input: GenerationInput,
  listener: GenerationListener,
  progressText: (first: number, last: number, total: number) => string,
): Promise<ScaffoldProposal> {
  const ask = async (message: string, instructions: string) => {
    const answer = await callPhase({
      token: input.token,
      model: input.model,
      message,
      history: input.messages,
      systemMessage: phaseSystemMessage(input.settings, input.chapterTitles, instructions),
      maxTokens: PHASE_MAX_TOKENS,
    });
    listener.cost(answer.cost);
    return answer.text;
  };
  /** The answer's JSON and the record read from it; a failure is logged and thrown as `failure`. */
  const parsed = <T>(answer: string, read: (value: unknown) => T | null, failure: string) => {
    try {
      const json = extractJson(answer);
      const value = read(json);
      if (value !== null) return { json, value };
      console.error(`${failure}: unexpected shape`);
    } catch (error) {
      console.error(`${failure}:`, error);
    }
    throw new Error(failure);
  };
  const running = async <T>(id: PhaseId, run: () => Promise<T>, result: (value: T) => string): Promise<T> => {
    listener.phase(id, "in_progress");
    try {
      const value = await run();
      listener.phase(id, "complete", result(value));
      return value;
    } catch (error) {
      listener.phase(id, "error");
      throw error;
    }
  };

  const beatSheet = await running(
    "beat_sheet",
    async () =>
      parsed(
        await ask(BEAT_SHEET_MESSAGE, BEAT_SHEET_INSTRUCTIONS),
        readBeatSheet,
        "Failed to parse beat sheet response",
      ),
    (sheet) => JSON.stringify(sheet.json),
  );
  const count = beatSheet.value.chapterCount ?? DEFAULT_CHAPTER_COUNT;
  const chapterList = await running(
    "chapters",
    async () => {
      const message = chapterListMessage(JSON.stringify(beatSheet.json, null, 2), count);
      const answer = await ask(message, chapterListInstructions(count));
      return parsed(answer, readChapterList, "Failed to parse chapter list response").value;
    },
    (chapters) => JSON.stringify(chapters),
  );
  const detailed = await running(
    "details",
    async () => {
      const chapters: ProposalChapter[] = [];
      let first = 1;
      for (const batch of detailBatches(chapterList)) {
        const last = first + batch.length - 1;
        listener.progress(progressText(first, last, chapterList.length));
        const answer = await ask(detailsMessage(input.settings, batch, first, last), DETAILS_INSTRUCTIONS);
        chapters.push(...detailedBatch(batch, answer, `${first}-${last}`));
        first = last + 1;
      }
      listener.progress(null);
      return chapters;
    },
    (chapters) => JSON.stringify(chapters),
  );
  return buildProposal(beatSheet.value, detailed);
}
