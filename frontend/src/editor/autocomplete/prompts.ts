// SPDX-License-Identifier: MIT
// What an autocompletion sends: the text before the caret, the chapter title and the mode's system prompt
// with the writer's context blocks in it.

import type { AutocompleteMode, AutocompleteSettings } from "./autocompleteSettings";

/**
 * The words that mark the drafting prompt; the native command waits 120 s instead of 30 s for a prompt
 * holding them, so the agent prompt must keep them.
 */
export const WRITING_AGENT_PHRASE = "AI writing agent";

export type GeneratingMode = Exclude<AutocompleteMode, "off">;

const AGENT_CONTEXT_LENGTH = 2000;
const SHORT_CONTEXT_LENGTH = 500;
const VOICE_SAMPLE_LENGTH = 2000;
export const UNTITLED_CHAPTER = "Current Chapter";

/** The end of the document text the mode sends. */
export function contextTextOf(documentText: string, mode: GeneratingMode): string {
  return documentText.slice(-(mode === "agent" ? AGENT_CONTEXT_LENGTH : SHORT_CONTEXT_LENGTH));
}

/** The texts the context blocks may hold; a missing or blank one gives no block. */
export interface ContextSources {
  storyBible: string | null;
  authorBlueprint: string | null;
}

/** The enabled and present context blocks, a blank line between them. */
export function contextBlocks(settings: AutocompleteSettings, sources: ContextSources): string {
  const present = (text: string | null): text is string => text !== null && text.trim() !== "";
  const blocks: string[] = [];
  if (settings.useStoryBible && present(sources.storyBible))
    blocks.push(`STORY BIBLE:\n${sources.storyBible}`);
  if (settings.useAuthorBlueprint && present(sources.authorBlueprint))
    blocks.push(`AUTHOR STYLE:\n${sources.authorBlueprint}`);
  if (present(settings.customVoicePrompt))
    blocks.push(`VOICE REFERENCE:\n${settings.customVoicePrompt.slice(0, VOICE_SAMPLE_LENGTH)}`);
  return blocks.join("\n\n");
}

const CRITICAL = "CRITICAL INSTRUCTIONS:";
const PROSE_ONLY = "- Respond with ONLY the prose text - no analysis, no explanations, no commentary";
const NO_REPEAT = "- Do NOT repeat any text that already exists in the context";
const AS_AUTHOR = "- Write as if you ARE the author continuing the story";
const START_AT_ONCE = "- Start writing immediately with the narrative continuation";
const CONSISTENCY = "- Maintain character consistency and plot logic";
const ADVANCE = "- Advance the narrative meaningfully";
const NOT_AI = "- Feel like it was written by the author, not by AI";

function minimalPrompt(blocks: string): string[] {
  return [
    "You are a writing assistant providing minimal, thoughtful suggestions only when the author seems stuck.",
    "",
    blocks,
    "",
    "Given the text context, provide 3 different ways the author could continue. Each suggestion should:",
    "- Be 1-2 sentences maximum",
    "- Match the author's established voice and style",
    "- Maintain consistency with characters and plot",
    "- Offer meaningfully different directions",
    "",
    CRITICAL,
    PROSE_ONLY,
    "- Do NOT use JSON, markdown, headers, or any formatting",
    '- Do NOT include phrases like "Here are suggestions" or "Option 1"',
    NO_REPEAT,
    "- Provide exactly 3 suggestions, each on its own line, separated by a blank line",
    AS_AUTHOR,
    "",
    "Example format:",
    "[First suggestion text here]",
    "",
    "[Second suggestion text here]",
    "",
    "[Third suggestion text here]",
  ];
}

function agentPrompt(blocks: string, instruction: string): string[] {
  return [
    `You are an ${WRITING_AGENT_PHRASE} helping draft a full manuscript. Your role is to continue writing the narrative in substantial chunks.`,
    "",
    blocks,
    "",
    ...(instruction === "" ? [] : [`SPECIFIC INSTRUCTION: ${instruction}`, ""]),
    "Given the text context, draft the next section of the manuscript. Your draft should:",
    "- Continue naturally from where the text left off",
    "- Be 3-5 paragraphs long (substantial content, 300-500 words)",
    "- Match the author's established voice, tone, and style perfectly",
    CONSISTENCY,
    ADVANCE,
    NOT_AI,
    "",
    CRITICAL,
    PROSE_ONLY,
    "- Do NOT use JSON, markdown, headers (like # ANALYSIS), or any formatting",
    '- Do NOT include meta-text like "Here\'s the continuation" or "This section..."',
    NO_REPEAT,
    AS_AUTHOR,
    START_AT_ONCE,
  ];
}

function fullPrompt(blocks: string): string[] {
  return [
    "You are an AI writing assistant helping the author maintain flow and consistency.",
    "",
    blocks,
    "",
    "Given the text context, draft a substantial continuation of 4-5 paragraphs that would naturally continue the narrative. ",
    "Your continuation should:",
    "- Seamlessly continue from where the author left off",
    "- Be substantial - aim for 300-500 words (4-5 full paragraphs)",
    "- Match the established voice, tone, and style perfectly",
    CONSISTENCY,
    ADVANCE,
    NOT_AI,
    "",
    CRITICAL,
    PROSE_ONLY,
    "- Do NOT use JSON, markdown, headers, or any formatting",
    NO_REPEAT,
    AS_AUTHOR,
    START_AT_ONCE,
    "- Write 4-5 full paragraphs of substantial content",
  ];
}

/** The mode's system prompt around the joined context blocks; the agent's instruction, trimmed, when given. */
export function systemPrompt(mode: GeneratingMode, blocks: string, instruction = ""): string {
  const lines =
    mode === "minimal"
      ? minimalPrompt(blocks)
      : mode === "agent"
        ? agentPrompt(blocks, instruction.trim())
        : fullPrompt(blocks);
  return lines.join("\n");
}
