// SPDX-License-Identifier: MIT
// The submission tracker: the project's queries to agents with their responses, the analytics over them, a
// dialog to add and edit a submission, and the e-mail composer for a new query. Every change and every
// closing of the composer loads submissions and analytics again.

import { Mail, Pencil, Plus, Save, Send, Trash2, type LucideIcon } from "lucide-react";
import { useCallback, useState } from "react";
import { useTranslation } from "react-i18next";

import { call } from "@/api/commandReplies";
import { errorText } from "@/api/errors";
import type { QueryAnalytics, QuerySubmission } from "@/api/records";

import { EmailComposer, type Agent } from "./EmailComposer";
import { BusyButton, DialogButtons, FIELD, Field, Modal } from "./formParts";
import {
  askToConfirm,
  openProjectPath,
  showMessage,
  useProjectAnswer,
  useProjectRecords,
} from "./projectRecords";
import {
  emptySubmissionFields,
  fieldsOfSubmission,
  requestRateText,
  ResponseTypes,
  saveSubmission,
  shownDate,
  statusLook,
  SubmissionStatuses,
  submissionComplete,
  type SubmissionFields,
} from "./submissions";

const TILES = [
  ["total_submissions", "total"],
  ["pending_responses", "pending"],
  ["partial_requests", "partial"],
  ["full_requests", "full"],
  ["rejections_form", "formRejections"],
  ["rejections_personalized", "personalizedRejections"],
  ["offers", "offers"],
] as const;

function StatisticTiles({ analytics }: { analytics: QueryAnalytics }) {
  const { t } = useTranslation();
  const tile = (key: string, value: string, caption: string) => (
    <div key={key} data-statistic={key} className="rounded-lg border bg-card p-3 text-center">
      <p className="text-2xl font-bold">{value}</p>
      <p className="text-xs text-muted-foreground">{caption}</p>
    </div>
  );
  return (
    <section className="grid grid-cols-4 gap-3 lg:grid-cols-8" data-testid="query-statistics">
      {TILES.map(([key, caption]) => tile(key, String(analytics[key]), t(`queryTracker.${caption}`)))}
      {tile("request_rate", requestRateText(analytics.request_rate), t("queryTracker.requestRate"))}
    </section>
  );
}

function StatusBadge({ status }: { status: string }) {
  const { t } = useTranslation();
  const look = statusLook(status);
  const Icon = look.icon;
  return (
    <span className={`flex items-center gap-1 text-sm font-medium ${look.colour}`} data-status={status}>
      <Icon className="h-4 w-4" aria-hidden />
      {look.known ? t(look.label) : look.label}
    </span>
  );
}

interface RowProps {
  submission: QuerySubmission;
  onEmail: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

function SubmissionRow({ submission, onEmail, onEdit, onDelete }: RowProps) {
  const { t } = useTranslation();
  const action = (label: string, onClick: () => void, Icon: LucideIcon) => {
    return (
      <button
        type="button"
        title={label}
        aria-label={label}
        className="rounded p-1 hover:bg-accent"
        onClick={onClick}
      >
        <Icon className="h-4 w-4" aria-hidden />
      </button>
    );
  };
  return (
    <tr data-submission-id={submission.id} className="border-t align-top">
      <td className="px-3 py-2">
        <p className="font-medium">{submission.agent_name}</p>
        <p className="text-xs text-muted-foreground">{submission.agent_email}</p>
      </td>
      <td className="px-3 py-2">{submission.agency_name || "-"}</td>
      <td className="px-3 py-2" data-column="submitted">
        {shownDate(submission.submission_date)}
      </td>
      <td className="px-3 py-2">
        <StatusBadge status={submission.status} />
      </td>
      <td className="px-3 py-2" data-column="response">
        {submission.response_date ? (
          <>
            <p>{shownDate(submission.response_date)}</p>
            {submission.response_type && (
              <p className="text-xs text-muted-foreground">({submission.response_type})</p>
            )}
          </>
        ) : (
          "-"
        )}
      </td>
      <td className="px-3 py-2">
        <div className="flex gap-1">
          {action(t("queryTracker.emailAgent"), onEmail, Mail)}
          {action(t("queryTracker.edit"), onEdit, Pencil)}
          {action(t("queryTracker.delete"), onDelete, Trash2)}
        </div>
      </td>
    </tr>
  );
}

interface DialogProps {
  editing: boolean;
  fields: SubmissionFields;
  saving: boolean;
  onChange: (changes: Partial<SubmissionFields>) => void;
  onCancel: () => void;
  onSave: () => void;
}

function SubmissionDialog({ editing, fields, saving, onChange, onCancel, onSave }: DialogProps) {
  const { t } = useTranslation();
  const input = (key: keyof SubmissionFields, label: string, type: string, placeholder?: string) => (
    <Field label={label}>
      <input
        type={type}
        className={`${FIELD} read-only:bg-muted`}
        value={fields[key]}
        placeholder={placeholder}
        readOnly={editing && key !== "responseDate"}
        onChange={(event) => onChange({ [key]: event.target.value })}
      />
    </Field>
  );
  const area = (key: "responseNotes" | "notes", label: string, placeholder: string) => (
    <Field label={label}>
      <textarea
        className={`${FIELD} min-h-16`}
        value={fields[key]}
        placeholder={placeholder}
        onChange={(event) => onChange({ [key]: event.target.value })}
      />
    </Field>
  );
  const unknownStatus = !statusLook(fields.status).known;
  return (
    <Modal
      title={t(editing ? "queryTracker.editSubmission" : "queryTracker.newSubmission")}
      name="query-submission"
    >
      <div className="grid grid-cols-2 gap-3">
        {input("agentName", t("queryTracker.agentName"), "text", t("queryTracker.agentNamePlaceholder"))}
        {input("agencyName", t("queryTracker.agency"), "text", t("queryTracker.agencyPlaceholder"))}
        {input("agentEmail", t("queryTracker.email"), "email", t("queryTracker.emailPlaceholder"))}
        {input("submissionDate", t("queryTracker.submissionDate"), "date")}
        <Field label={t("queryTracker.status")}>
          <select
            className={FIELD}
            value={fields.status}
            onChange={(event) => onChange({ status: event.target.value })}
          >
            {SubmissionStatuses.map((entry) => (
              <option key={entry.status} value={entry.status}>
                {t(entry.label)}
              </option>
            ))}
            {/* A stored status outside the list stays what it is until another is chosen. */}
            {unknownStatus && <option value={fields.status}>{fields.status}</option>}
          </select>
        </Field>
        {input("responseDate", t("queryTracker.responseDate"), "date")}
        <Field label={t("queryTracker.responseType")}>
          <select
            className={FIELD}
            value={fields.responseType}
            onChange={(event) => onChange({ responseType: event.target.value })}
          >
            {ResponseTypes.map((entry) => (
              <option key={entry.value} value={entry.value}>
                {t(entry.label)}
              </option>
            ))}
          </select>
        </Field>
      </div>
      {area("responseNotes", t("queryTracker.responseNotes"), t("queryTracker.responseNotesPlaceholder"))}
      {area("notes", t("queryTracker.internalNotes"), t("queryTracker.internalNotesPlaceholder"))}
      <DialogButtons cancelLabel={t("queryTracker.cancel")} onCancel={onCancel}>
        <BusyButton
          label={t("queryTracker.save")}
          busyLabel={t("queryTracker.saving")}
          busy={saving}
          icon={Save}
          primary
          onClick={onSave}
        />
      </DialogButtons>
    </Modal>
  );
}

/** The add/edit dialog: open for adding (nothing edited) or for editing one submission. */
function useSubmissionDialog(projectId: string, reload: () => void) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [edited, setEdited] = useState<QuerySubmission | null>(null);
  const [fields, setFields] = useState<SubmissionFields>(emptySubmissionFields);
  const [saving, setSaving] = useState(false);

  const openWith = (submission: QuerySubmission | null) => {
    setEdited(submission);
    setFields(submission ? fieldsOfSubmission(submission) : emptySubmissionFields);
    setOpen(true);
  };
  const close = () => {
    setOpen(false);
    setEdited(null);
    setFields(emptySubmissionFields);
  };
  const save = async () => {
    if (!submissionComplete(fields)) {
      await showMessage(t("queryTracker.needAgentEmailDate"));
      return;
    }
    setSaving(true);
    try {
      await saveSubmission(projectId, edited?.id ?? null, fields, setEdited);
      close();
    } catch (error) {
      await showMessage(t("queryTracker.saveFailed", { error: errorText(error) }));
    } finally {
      setSaving(false);
      reload();
    }
  };
  const change = (changes: Partial<SubmissionFields>) => setFields((current) => ({ ...current, ...changes }));
  return { open, edited, fields, saving, add: () => openWith(null), edit: openWith, close, save, change };
}

export function QueryTracker({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const submissions = useProjectRecords("get_query_submissions", projectId, "Failed to load submissions:");
  const { answer: analytics, reload: reloadAnalytics } = useProjectAnswer(
    "calculate_query_analytics",
    projectId,
    "Failed to load analytics:",
    null,
  );
  const reloadSubmissions = submissions.reload;
  const reload = useCallback(() => {
    void reloadSubmissions();
    void reloadAnalytics();
  }, [reloadSubmissions, reloadAnalytics]);
  const dialog = useSubmissionDialog(projectId, reload);
  const [filter, setFilter] = useState("all");
  // The composer is open while this holds; `agent` is the agent it opens with, if any.
  const [composer, setComposer] = useState<{ agent?: Agent } | null>(null);

  const remove = async (submission: QuerySubmission) => {
    if (!(await askToConfirm(t("queryTracker.deleteConfirm")))) return;
    try {
      await call("delete_query_submission", { submissionId: submission.id, projectPath: openProjectPath() });
      reload();
    } catch (error) {
      console.error("Failed to delete submission:", error);
    }
  };
  const closeComposer = () => {
    setComposer(null);
    reload();
  };
  const shown =
    filter === "all" ? submissions.records : submissions.records.filter((entry) => entry.status === filter);
  const filterButton = (value: string, label: string) => (
    <button
      key={value}
      type="button"
      data-filter={value}
      aria-pressed={filter === value}
      className={`rounded-full px-3 py-1 text-sm ${filter === value ? "bg-primary text-primary-foreground" : "border hover:bg-accent"}`}
      onClick={() => setFilter(value)}
    >
      {label}
    </button>
  );

  return (
    <div className="h-full overflow-y-auto" data-testid="query-tracker">
      <div className="mx-auto max-w-6xl space-y-5 p-6">
        <header className="flex items-center justify-between">
          <h2 className="text-2xl font-bold">{t("queryTracker.title")}</h2>
          <div className="flex gap-2">
            <button
              type="button"
              className="flex items-center gap-2 rounded-md border px-3 py-2 text-sm hover:bg-accent"
              onClick={() => setComposer({})}
            >
              <Send className="h-4 w-4" aria-hidden />
              {t("queryTracker.sendQuery")}
            </button>
            <button
              type="button"
              className="flex items-center gap-2 rounded-md bg-primary px-3 py-2 text-sm text-primary-foreground"
              onClick={dialog.add}
            >
              <Plus className="h-4 w-4" aria-hidden />
              {t("queryTracker.addSubmission")}
            </button>
          </div>
        </header>

        {analytics && <StatisticTiles analytics={analytics} />}

        <nav className="flex flex-wrap gap-2" aria-label={t("queryTracker.filter")}>
          {filterButton("all", t("queryTracker.all"))}
          {SubmissionStatuses.map((entry) => filterButton(entry.status, t(entry.label)))}
        </nav>

        <table className="w-full rounded-lg border text-left text-sm" data-testid="query-submissions">
          <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
            <tr>
              {["agent", "agency", "submitted", "status", "response", "actions"].map((column) => (
                <th key={column} className="px-3 py-2">
                  {t(`queryTracker.column.${column}`)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {shown.map((submission) => (
              <SubmissionRow
                key={submission.id}
                submission={submission}
                onEmail={() =>
                  setComposer({ agent: { name: submission.agent_name, email: submission.agent_email } })
                }
                onEdit={() => dialog.edit(submission)}
                onDelete={() => void remove(submission)}
              />
            ))}
          </tbody>
        </table>
      </div>
      {dialog.open && (
        <SubmissionDialog
          editing={dialog.edited !== null}
          fields={dialog.fields}
          saving={dialog.saving}
          onChange={dialog.change}
          onCancel={dialog.close}
          onSave={() => void dialog.save()}
        />
      )}
      {composer && <EmailComposer projectId={projectId} agent={composer.agent} onClose={closeComposer} />}
    </div>
  );
}
