// SPDX-License-Identifier: MIT
// What the e-mail composer sends: the letter's body, the exported files it attaches, and the send itself
// (SMTP or the mail client), after which the query is recorded as a submission under the writer's date.

import { CommandApi } from "@/api/commandApi";
import { call } from "@/api/commandReplies";
import type { EmailAttachment, EmailConfig } from "@/api/records";
import { fs } from "@/bridge";

import { atProject, openProjectPath } from "./projectRecords";

export type SendMethod = "mailto" | "smtp";

/**
 * The settings record as the composer holds it: the stored one, or one started by the first edit and
 * possibly incomplete (the native side then names the first missing field). A cleared port is NaN.
 */
export type SmtpSettings = Partial<EmailConfig>;

/** The record the settings dialog's first edit starts. */
export const NEW_SMTP_SETTINGS: SmtpSettings = { smtp_port: 587 };

/** The letter as sent: a greeting when the agent has a name, the personal paragraph when given, the letter. */
export function letterBody(agentName: string, personalization: string, content: string): string {
  const greeting = agentName === "" ? "" : `Dear ${agentName},\n\n`;
  const personal = personalization === "" ? "" : `${personalization}\n\n`;
  return greeting + personal + content;
}

const EXPORT_STAMP = /_(\d{8}_\d{6})\.[^.]+$/;

const CONTENT_TYPES: Readonly<Record<string, string>> = {
  pdf: "application/pdf",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
};

/** Newest export first by the time stamp every export puts in its name; files without one follow by name. */
function newestExportFirst(a: string, b: string): number {
  const stampA = EXPORT_STAMP.exec(a)?.[1] ?? "";
  const stampB = EXPORT_STAMP.exec(b)?.[1] ?? "";
  if (stampA !== stampB) return stampA < stampB ? 1 : -1;
  return a < b ? -1 : a > b ? 1 : 0;
}

function exportAttachment(folder: string, name: string): EmailAttachment {
  const ending = /\.([^.]+)$/.exec(name)?.[1]?.toLowerCase() ?? "";
  return {
    filename: name,
    file_path: `${folder}/${name}`,
    content_type: CONTENT_TYPES[ending] ?? "application/octet-stream",
  };
}

/** The files of the open project's exports folder as attachments, newest first; none before a first export. */
export async function exportedFiles(): Promise<EmailAttachment[]> {
  const folder = `${openProjectPath()}/exports`;
  if (!(await fs.exists(folder))) return [];
  const entries = await fs.readDir(folder);
  return entries
    .filter((entry) => entry.isFile)
    .map((entry) => entry.name)
    .sort(newestExportFirst)
    .map((name) => exportAttachment(folder, name));
}

/** The calendar date of `moment` where the writer is, as "yyyy-mm-dd". */
export function localDateText(moment: Date): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${moment.getFullYear()}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}

export interface QueryDraft {
  projectId: string;
  letterId: string;
  agentName: string;
  agentEmail: string;
  subject: string;
  body: string;
  attachments: EmailAttachment[];
  method: SendMethod;
  settings: SmtpSettings | null;
}

/** Sends the query by its method and answers whether it went over SMTP; a failure rejects. */
export async function sendQuery(draft: QueryDraft): Promise<"smtp" | "mailto"> {
  if (draft.method === "smtp" && draft.settings !== null) {
    await CommandApi.sendQueryEmail(
      draft.agentEmail,
      draft.agentName === "" ? "Agent" : draft.agentName,
      draft.subject,
      draft.body,
      draft.attachments,
      // Sent as held: the native side reads the record strictly and names what is missing or mistyped.
      draft.settings as EmailConfig,
    );
    return "smtp";
  }
  await CommandApi.openEmailClient(draft.agentEmail, draft.subject, draft.body);
  return "mailto";
}

/** Records the sent query in the project's log, dated today where the writer is; a failure is only logged. */
export async function recordSubmission(draft: QueryDraft, now = new Date()): Promise<void> {
  try {
    await call("create_query_submission", {
      ...atProject(draft.projectId),
      queryLetterId: draft.letterId,
      agentName: draft.agentName === "" ? "Unknown Agent" : draft.agentName,
      agencyName: null,
      agentEmail: draft.agentEmail,
      submissionDate: localDateText(now),
    });
  } catch (error) {
    console.error("Failed to create submission record:", error);
  }
}
