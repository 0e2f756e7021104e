// SPDX-License-Identifier: MIT
// The modal frame the editor's AI edit dialogs share: a title bar with a close button, a scrolling body
// and an optional footer; the failure line; and whether the writer sees what AI calls cost.

import { X } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";
import { useAdminViewStore } from "@/stores/adminViewStore";

export const primaryButton =
  "rounded-md bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50";
export const secondaryButton =
  "rounded-md border px-3 py-1.5 text-sm hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50";

/** Costs show only to administrators in the admin view. */
export function useShowsCost(): boolean {
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const adminView = useAdminViewStore((state) => state.adminView);
  return isAdmin && adminView;
}

/** A failure of the dialog's AI call, in the dialog. */
export function FailureMessage({ text }: { text: string }) {
  return (
    <p role="alert" className="rounded-md border border-red-300 bg-red-50 p-2 text-sm text-red-700">
      {text}
    </p>
  );
}

/** The close button of a dialog's title bar. */
export function DialogCloseButton({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      aria-label={t("common.close")}
      title={t("common.close")}
      data-dialog-dismiss
      className="rounded p-1 hover:bg-accent"
      onClick={onClose}
    >
      <X className="h-4 w-4" aria-hidden />
    </button>
  );
}

interface EditDialogFrameProps {
  /** The dialog's name in `data-dialog` and its title's id. */
  name: string;
  title: string;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  /** The frame's width classes. */
  width?: string;
}

export function EditDialogFrame({
  name,
  title,
  onClose,
  children,
  footer,
  width = "max-w-3xl",
}: EditDialogFrameProps) {
  const titleId = `${name}-title`;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-dialog={name}
        className={`relative flex max-h-full w-full ${width} flex-col rounded-lg border bg-background shadow-xl`}
      >
        <div className="flex items-center justify-between border-b px-5 py-3">
          <h2 id={titleId} className="font-semibold">
            {title}
          </h2>
          <DialogCloseButton onClose={onClose} />
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto px-5 py-4">{children}</div>
        {footer && <div className="flex items-center justify-between gap-3 border-t px-5 py-3">{footer}</div>}
      </div>
    </div>
  );
}
