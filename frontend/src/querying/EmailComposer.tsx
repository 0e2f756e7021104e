// SPDX-License-Identifier: MIT
// The dialog that sends one query letter to one agent, by the mail client or over SMTP, and then records
// the submission. A failed send keeps every field, so the writer can switch method and try again.

import { Mail, Send, Settings } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { AgentContact, EmailAttachment } from "@/api/records";

import {
  letterBody,
  NEW_SMTP_SETTINGS,
  recordSubmission,
  sendQuery,
  type QueryDraft,
  type SendMethod,
  type SmtpSettings,
} from "./emailQuery";
import { EmailAttachments } from "./EmailAttachments";
import { BusyButton, DialogButtons, FIELD, Field, Modal } from "./formParts";
import { openProjectPath, showMessage, useProjectRecords } from "./projectRecords";
import { SmtpSettingsDialog } from "./SmtpSettingsDialog";

export interface Agent {
  name: string;
  email: string;
}

interface EmailComposerProps {
  projectId: string;
  onClose: () => void;
  agent?: Agent;
}

function contactLabel(contact: AgentContact): string {
  const agency = contact.agency_name ? ` - ${contact.agency_name}` : "";
  return `${contact.name} (${contact.email})${agency}`;
}

/** The stored SMTP settings of the writer, read when the composer opens; with them SMTP is the method. */
function useSmtpSettings(projectId: string) {
  const [settings, setSettings] = useState<SmtpSettings | null>(null);
  const [method, setMethod] = useState<SendMethod>("mailto");
  useEffect(() => {
    let current = true;
    CommandApi.getEmailConfig(openProjectPath())
      .then((stored) => {
        if (current && stored) {
          setSettings(stored);
          setMethod("smtp");
        }
      })
      .catch((error: unknown) => console.error("Failed to load email config:", error));
    return () => {
      current = false;
    };
  }, [projectId]);
  const edit = (changes: SmtpSettings) =>
    setSettings((held) => ({ ...(held ?? NEW_SMTP_SETTINGS), ...changes }));
  return { settings, edit, method, setMethod };
}

export function EmailComposer({ projectId, onClose, agent }: EmailComposerProps) {
  const { t } = useTranslation();
  const { records: letters } = useProjectRecords(
    "get_query_letters",
    projectId,
    "Failed to load query letters:",
  );
  const { records: contacts } = useProjectRecords(
    "get_agent_contacts",
    projectId,
    "Failed to load agent contacts:",
  );
  const smtp = useSmtpSettings(projectId);
  const [letterId, setLetterId] = useState("");
  const [agentEmail, setAgentEmail] = useState(agent?.email ?? "");
  const [agentName, setAgentName] = useState(agent?.name ?? "");
  const [subject, setSubject] = useState(() => t("emailComposer.defaultSubject"));
  const [personalization, setPersonalization] = useState("");
  const [attachments, setAttachments] = useState<EmailAttachment[]>([]);
  const [sending, setSending] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);

  const letter = letters.find((entry) => entry.id === letterId);
  const viaSmtp = smtp.method === "smtp";

  const chooseContact = (contactId: string) => {
    const contact = contacts.find((entry) => entry.id === contactId);
    if (!contact) return;
    setAgentEmail(contact.email);
    setAgentName(contact.name);
  };

  const send = async () => {
    if (agentEmail === "" || !letter) {
      await showMessage(t("emailComposer.needAgentAndLetter"));
      return;
    }
    const draft: QueryDraft = {
      projectId,
      letterId: letter.id,
      agentName,
      agentEmail,
      subject,
      body: letterBody(agentName, personalization, letter.content),
      attachments,
      method: smtp.method,
      settings: smtp.settings,
    };
    setSending(true);
    try {
      let sentBy;
      try {
        sentBy = await sendQuery(draft);
      } catch (error) {
        console.error("Failed to send email:", error);
        await showMessage(t("emailComposer.sendFailed", { error: errorText(error) }));
        return;
      }
      await showMessage(t(sentBy === "smtp" ? "emailComposer.sent" : "emailComposer.clientOpened"));
      await recordSubmission(draft);
      onClose();
    } finally {
      setSending(false);
    }
  };

  const sendLabel = viaSmtp ? t("emailComposer.sendEmail") : t("emailComposer.openInClient");

  return (
    <Modal
      title={t("emailComposer.title")}
      name="email-composer"
      icon={Mail}
      onClose={onClose}
      closeLabel={t("emailComposer.close")}
    >
      <Field label={t("emailComposer.selectContact")}>
        <select className={FIELD} value="" onChange={(event) => chooseContact(event.target.value)}>
          <option value="">{t("emailComposer.selectAgent")}</option>
          {contacts.map((contact) => (
            <option key={contact.id} value={contact.id}>
              {contactLabel(contact)}
            </option>
          ))}
        </select>
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label={t("emailComposer.agentName")}>
          <input
            type="text"
            className={FIELD}
            value={agentName}
            placeholder={t("emailComposer.agentName")}
            onChange={(event) => setAgentName(event.target.value)}
          />
        </Field>
        <Field label={t("emailComposer.agentEmail")}>
          <input
            type="email"
            className={FIELD}
            value={agentEmail}
            placeholder={t("emailComposer.agentEmailPlaceholder")}
            onChange={(event) => setAgentEmail(event.target.value)}
          />
        </Field>
      </div>
      <Field label={t("emailComposer.selectLetter")}>
        <select className={FIELD} value={letterId} onChange={(event) => setLetterId(event.target.value)}>
          <option value="">{t("emailComposer.selectLetterNone")}</option>
          {letters.map((entry) => (
            <option key={entry.id} value={entry.id}>
              {entry.title}
            </option>
          ))}
        </select>
      </Field>
      <Field label={t("emailComposer.subject")}>
        <input
          type="text"
          className={FIELD}
          value={subject}
          placeholder={t("emailComposer.defaultSubject")}
          onChange={(event) => setSubject(event.target.value)}
        />
      </Field>
      <Field label={t("emailComposer.personalization")}>
        <textarea
          className={`${FIELD} min-h-20`}
          value={personalization}
          placeholder={t("emailComposer.personalizationPlaceholder")}
          onChange={(event) => setPersonalization(event.target.value)}
        />
      </Field>
      {letter && (
        <section className="space-y-1">
          <h3 className="text-sm font-medium">{t("emailComposer.preview")}</h3>
          <div
            className="max-h-60 overflow-y-auto whitespace-pre-wrap rounded-md border bg-muted/40 p-3 text-sm"
            data-testid="email-preview"
          >
            {letterBody(agentName, personalization, letter.content)}
          </div>
        </section>
      )}

      <section className="flex flex-wrap items-center gap-4 text-sm">
        <span className="font-medium">{t("emailComposer.sendMethod")}:</span>
        <label className="flex items-center gap-1">
          <input
            type="radio"
            name="send-method"
            checked={!viaSmtp}
            onChange={() => smtp.setMethod("mailto")}
          />
          {t("emailComposer.emailClient")}
        </label>
        <label className="flex items-center gap-1">
          <input
            type="radio"
            name="send-method"
            checked={viaSmtp}
            disabled={smtp.settings === null}
            onChange={() => smtp.setMethod("smtp")}
          />
          {t("emailComposer.directSend")}
        </label>
        <button
          type="button"
          className="flex items-center gap-1 rounded-md border px-2 py-1 hover:bg-accent"
          onClick={() => setSettingsOpen(true)}
        >
          <Settings className="h-4 w-4" aria-hidden />
          {t("emailComposer.smtpSettings")}
        </button>
      </section>

      <EmailAttachments attachments={attachments} onChange={setAttachments} />

      <p className="rounded-md border border-amber-500/40 bg-amber-500/10 p-3 text-sm">
        <strong>{t("emailComposer.important")}:</strong>{" "}
        {t(viaSmtp ? "emailComposer.smtpNotice" : "emailComposer.mailtoNotice")}{" "}
        {t("emailComposer.researchNotice")}
      </p>

      <DialogButtons cancelLabel={t("emailComposer.cancel")} onCancel={onClose}>
        <BusyButton
          label={sendLabel}
          busyLabel={t("emailComposer.sending")}
          busy={sending}
          icon={Send}
          primary
          disabled={agentEmail === "" || !letter}
          onClick={() => void send()}
        />
      </DialogButtons>
      {settingsOpen && (
        <SmtpSettingsDialog
          settings={smtp.settings}
          onEdit={smtp.edit}
          onClose={() => setSettingsOpen(false)}
        />
      )}
    </Modal>
  );
}
