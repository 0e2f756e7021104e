// SPDX-License-Identifier: MIT
// The writer's SMTP settings, edited in the composer's own record: every edit is in use at once, "Cancel"
// only closes, and "Save Settings" stores the record for every project.

import { Save } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { EmailConfig } from "@/api/records";
import { opener } from "@/bridge";

import type { SmtpSettings } from "./emailQuery";
import { BusyButton, DialogButtons, FIELD, Field, Modal } from "./formParts";
import { openProjectPath, showMessage } from "./projectRecords";

/** The provider's page where its users make an app password. */
const APP_PASSWORD_URL = "https://myaccount.google.com/apppasswords";

interface SmtpSettingsDialogProps {
  settings: SmtpSettings | null;
  onEdit: (changes: SmtpSettings) => void;
  onClose: () => void;
}

type TextKey = "smtp_server" | "username" | "password" | "from_email" | "from_name";

export function SmtpSettingsDialog({ settings, onEdit, onClose }: SmtpSettingsDialogProps) {
  const { t } = useTranslation();
  const [saving, setSaving] = useState(false);
  const port = settings?.smtp_port ?? 587;

  const text = (key: TextKey, label: string, placeholder: string, type = "text") => (
    <Field label={label}>
      <input
        type={type}
        className={FIELD}
        value={settings?.[key] ?? ""}
        placeholder={placeholder}
        data-smtp-field={key}
        onChange={(event) => onEdit({ [key]: event.target.value })}
      />
    </Field>
  );

  const save = async () => {
    setSaving(true);
    try {
      // Sent as held: an incomplete record is refused by the native side with the field it lacks.
      await CommandApi.saveEmailConfig(openProjectPath(), settings as EmailConfig);
    } catch (error) {
      await showMessage(t("emailComposer.settingsSaveFailed", { error: errorText(error) }));
      return;
    } finally {
      setSaving(false);
    }
    await showMessage(t("emailComposer.settingsSaved"));
    onClose();
  };

  return (
    <Modal title={t("emailComposer.settingsTitle")} name="smtp-settings" above>
      {text("smtp_server", t("emailComposer.smtpServer"), t("emailComposer.smtpServerPlaceholder"))}
      <Field label={t("emailComposer.port")}>
        <input
          type="number"
          className={FIELD}
          value={Number.isNaN(port) ? "" : port}
          data-smtp-field="smtp_port"
          onChange={(event) => onEdit({ smtp_port: Number.parseInt(event.target.value, 10) })}
        />
      </Field>
      {text("username", t("emailComposer.username"), t("emailComposer.usernamePlaceholder"))}
      {text("password", t("emailComposer.password"), "••••••••••••••••", "password")}
      {text("from_email", t("emailComposer.fromEmail"), t("emailComposer.fromEmailPlaceholder"), "email")}
      {text("from_name", t("emailComposer.fromName"), t("emailComposer.fromNamePlaceholder"))}
      <section className="rounded-lg border border-primary/30 bg-primary/5 p-3 text-sm">
        <h3 className="font-semibold">{t("emailComposer.gmailUsers")}</h3>
        <p>{t("emailComposer.gmailUsersDesc")}</p>
        <button
          type="button"
          className="mt-1 text-primary underline"
          onClick={() =>
            void opener
              .openUrl(APP_PASSWORD_URL)
              .catch((error: unknown) => console.error("Failed to open link:", error))
          }
        >
          {t("emailComposer.appPasswordLink")}
        </button>
      </section>
      <DialogButtons cancelLabel={t("emailComposer.cancel")} onCancel={onClose}>
        <BusyButton
          label={t("emailComposer.saveSettings")}
          busyLabel={t("emailComposer.saveSettings")}
          busy={saving}
          icon={Save}
          primary
          onClick={() => void save()}
        />
      </DialogButtons>
    </Modal>
  );
}
