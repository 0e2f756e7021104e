// SPDX-License-Identifier: MIT
// The submission tracker's tables and rules: the statuses and response types with their labels, the request
// rate and stored dates as shown, and the dialog's save. A new submission is created and then updated
// with what the dialog holds, since the create stores every one as "pending" without its response.

import { CheckCircle, Clock, FileText, Mail, Star, XCircle, type LucideIcon } from "lucide-react";

import { call } from "@/api/commandReplies";
import type { QuerySubmission } from "@/api/records";

import { atProject, openProjectPath } from "./projectRecords";
import { textOrNull } from "./queryingText";

export interface SubmissionStatus {
  status: string;
  label: string;
  /** Text and border classes of the status colour. */
  colour: string;
  icon: LucideIcon;
}

export const SubmissionStatuses: readonly SubmissionStatus[] = [
  { status: "pending", label: "queryTracker.statusPending", colour: "text-yellow-600", icon: Clock },
  {
    status: "partial_request",
    label: "queryTracker.statusPartialRequest",
    colour: "text-blue-600",
    icon: FileText,
  },
  {
    status: "full_request",
    label: "queryTracker.statusFullRequest",
    colour: "text-green-600",
    icon: CheckCircle,
  },
  { status: "rejected", label: "queryTracker.statusRejected", colour: "text-red-600", icon: XCircle },
  { status: "accepted", label: "queryTracker.statusOffer", colour: "text-green-800", icon: Star },
  { status: "no_response", label: "queryTracker.statusNoResponse", colour: "text-gray-500", icon: Mail },
];

const PENDING = SubmissionStatuses[0] as SubmissionStatus;

/** How `status` is shown: its entry, or for an unknown status the look of "pending" with the raw text. */
export function statusLook(status: string): SubmissionStatus & { known: boolean } {
  const entry = SubmissionStatuses.find((known) => known.status === status);
  return entry ? { ...entry, known: true } : { ...PENDING, status, label: status, known: false };
}

/** The response types the dialog offers; the empty one is shown as "-". */
export const ResponseTypes = [
  { value: "", label: "queryTracker.responseTypeNone" },
  { value: "form", label: "queryTracker.responseTypeForm" },
  { value: "personalized", label: "queryTracker.responseTypePersonalized" },
  { value: "request", label: "queryTracker.responseTypeRequest" },
] as const;

/** The request rate with one decimal and "%"; "0%" when there is none or it is 0. */
export function requestRateText(rate: number | null): string {
  return rate === null || rate === 0 ? "0%" : `${rate.toFixed(1)}%`;
}

/**
 * A stored "yyyy-mm-dd" date as that calendar day in the local short date format of `locale` (the
 * writer's by default). It is built from its parts: read as an ISO text it would be midnight UTC, a day
 * earlier west of Greenwich. Any other text is shown as stored.
 */
export function shownDate(stored: string, locale?: string): string {
  const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(stored);
  if (!parts) return stored;
  const [year, month, day] = parts.slice(1).map(Number) as [number, number, number];
  return new Date(year, month - 1, day).toLocaleDateString(locale);
}

/** The dialog's fields as typed; `priority` is not shown and only carried through an edit. */
export interface SubmissionFields {
  agentName: string;
  agencyName: string;
  agentEmail: string;
  submissionDate: string;
  status: string;
  responseDate: string;
  responseType: string;
  responseNotes: string;
  notes: string;
  priority: string;
}

export const emptySubmissionFields: SubmissionFields = {
  agentName: "",
  agencyName: "",
  agentEmail: "",
  submissionDate: "",
  status: "pending",
  responseDate: "",
  responseType: "",
  responseNotes: "",
  notes: "",
  priority: "",
};

export function fieldsOfSubmission(submission: QuerySubmission): SubmissionFields {
  return {
    agentName: submission.agent_name,
    agencyName: submission.agency_name ?? "",
    agentEmail: submission.agent_email,
    submissionDate: submission.submission_date,
    status: submission.status,
    responseDate: submission.response_date ?? "",
    responseType: submission.response_type ?? "",
    responseNotes: submission.response_notes ?? "",
    notes: submission.notes ?? "",
    priority: submission.priority ?? "",
  };
}

/** Whether the three fields a submission needs are filled in. */
export function submissionComplete(fields: SubmissionFields): boolean {
  return fields.agentName !== "" && fields.agentEmail !== "" && fields.submissionDate !== "";
}

/**
 * Writes the dialog's status and response over `submissionId`; every empty field clears its column, and
 * the follow-up date and requested materials, which the dialog does not show, are cleared too.
 */
function updateSubmission(submissionId: string, fields: SubmissionFields) {
  return call("update_query_submission", {
    submissionId,
    projectPath: openProjectPath(),
    status: textOrNull(fields.status),
    responseDate: textOrNull(fields.responseDate),
    responseType: textOrNull(fields.responseType),
    responseNotes: textOrNull(fields.responseNotes),
    followUpDate: null,
    materialsRequested: null,
    priority: textOrNull(fields.priority),
    notes: textOrNull(fields.notes),
  });
}

/**
 * Stores the dialog over `submissionId`, or as a new submission that then takes the dialog's response;
 * `onCreated` learns of the new one first, so that a retry after a failed update does not add it twice.
 */
export async function saveSubmission(
  projectId: string,
  submissionId: string | null,
  fields: SubmissionFields,
  onCreated: (created: QuerySubmission) => void = () => undefined,
): Promise<void> {
  let id = submissionId;
  if (id === null) {
    const created = await call("create_query_submission", {
      ...atProject(projectId),
      queryLetterId: null,
      agentName: fields.agentName,
      agencyName: textOrNull(fields.agencyName),
      agentEmail: fields.agentEmail,
      submissionDate: fields.submissionDate,
    });
    onCreated(created);
    id = created.id;
  }
  await updateSubmission(id, fields);
}
