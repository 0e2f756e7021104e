// SPDX-License-Identifier: MIT
// The card at the bottom right that offers a newer version, shows its download and restarts into it.

import { AlertCircle, CheckCircle2, Download, RefreshCw, X } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { useUpdateNotifier, type UpdateNotifierState } from "./useUpdateNotifier";

const CARD =
  "fixed bottom-4 right-4 z-[10000] w-80 rounded-lg border bg-popover p-4 text-popover-foreground shadow-xl";
const PRIMARY = "rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground";
const SECONDARY = "rounded-md border px-3 py-1.5 text-sm";

function statusIcon(status: UpdateNotifierState["status"]): ReactNode {
  if (status === "error") return <AlertCircle className="h-5 w-5 shrink-0 text-red-600" aria-hidden />;
  if (status === "ready") return <RefreshCw className="h-5 w-5 shrink-0 text-primary" aria-hidden />;
  return <Download className="h-5 w-5 shrink-0 text-primary" aria-hidden />;
}

export function UpdateNotifier() {
  const { t } = useTranslation();
  const { state, install, dismiss, close, restart } = useUpdateNotifier();
  const { status, update, progress, error, showUpToDate } = state;

  if (status === "upToDate" && showUpToDate) {
    return (
      <div className={CARD} role="status" data-update-status="upToDate">
        <div className="flex items-center gap-3">
          <CheckCircle2 className="h-5 w-5 shrink-0 text-green-600" aria-hidden />
          <p className="text-sm">{t("update.upToDate")}</p>
        </div>
      </div>
    );
  }
  if (status === "idle" || status === "checking" || status === "upToDate") return null;

  let text = t("update.downloading");
  if (status === "available") {
    text =
      t("update.available") +
      (update?.version ? t("update.availableVersion", { version: update.version }) : "");
  } else if (status === "ready") {
    text = t("update.ready");
  } else if (status === "error") {
    text = t("update.failed", { error: error ?? "" });
  }

  return (
    <div className={CARD} role="status" data-update-status={status}>
      <div className="flex items-start gap-3">
        {statusIcon(status)}
        <div className="min-w-0 flex-1">
          <p className={status === "error" ? "text-sm text-red-600" : "text-sm"}>{text}</p>
          {status === "downloading" && progress !== null && (
            <div className="mt-2 h-1 w-full overflow-hidden rounded bg-muted">
              <div
                className="h-full bg-primary"
                style={{ width: `${progress}%` }}
                data-update-progress={progress}
              />
            </div>
          )}
          {status === "available" && (
            <div className="mt-3 flex gap-2">
              <button type="button" className={SECONDARY} onClick={dismiss}>
                {t("update.later")}
              </button>
              <button type="button" className={PRIMARY} onClick={() => void install()}>
                {t("update.install")}
              </button>
            </div>
          )}
          {status === "ready" && (
            <div className="mt-3 flex gap-2">
              <button type="button" className={SECONDARY} onClick={dismiss}>
                {t("update.later")}
              </button>
              <button type="button" className={PRIMARY} onClick={() => void restart()}>
                {t("update.restartNow")}
              </button>
            </div>
          )}
        </div>
        <button
          type="button"
          className="text-muted-foreground"
          aria-label={t("update.close")}
          onClick={close}
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </div>
  );
}
