// SPDX-License-Identifier: MIT
// The frame of the account dialogs: a centred white card over a dimmed window, and its form pieces.

import { X } from "lucide-react";
import type { InputHTMLAttributes, ReactNode } from "react";

interface DialogCardProps {
  title: string;
  subtitle?: string;
  /** Names the dialog for tests and styles. */
  name: string;
  /** Shows a close button labelled `closeLabel` at the top right. */
  onClose?: () => void;
  closeLabel?: string;
  children: ReactNode;
}

export function DialogCard({ title, subtitle, name, onClose, closeLabel, children }: DialogCardProps) {
  const titleId = `${name}-title`;
  return (
    <div className="fixed inset-0 z-[9000] flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-dialog={name}
        className="relative w-full max-w-md rounded-xl bg-white p-6 text-gray-900 shadow-2xl"
      >
        {onClose && (
          <button
            type="button"
            aria-label={closeLabel}
            title={closeLabel}
            className="absolute right-4 top-4 rounded p-1 text-gray-500 hover:bg-gray-100"
            onClick={onClose}
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        )}
        <h2 id={titleId} className="text-2xl font-semibold">
          {title}
        </h2>
        {subtitle && <p className="mt-1 text-sm text-gray-600">{subtitle}</p>}
        <div className="mt-5">{children}</div>
      </div>
    </div>
  );
}

interface FieldProps extends InputHTMLAttributes<HTMLInputElement> {
  label: string;
  hint?: string;
  after?: ReactNode;
}

/** A labelled input with an optional hint under it and an optional element beside the label. */
export function Field({ label, hint, after, id, ...input }: FieldProps) {
  return (
    <div className="space-y-1">
      <div className="flex items-center justify-between">
        <label htmlFor={id} className="text-sm font-medium">
          {label}
        </label>
        {after}
      </div>
      <input
        id={id}
        className="w-full rounded-md border border-gray-300 px-3 py-2 text-sm focus:border-blue-500 focus:outline-none"
        {...input}
      />
      {hint && <p className="text-xs text-gray-500">{hint}</p>}
    </div>
  );
}

/** A message line: an error in red, a notice in green. */
export function Notice({ kind, children }: { kind: "error" | "success"; children: ReactNode }) {
  const colours = kind === "error" ? "bg-red-50 text-red-700" : "bg-green-50 text-green-700";
  return (
    <p role={kind === "error" ? "alert" : "status"} className={`rounded-md px-3 py-2 text-sm ${colours}`}>
      {children}
    </p>
  );
}

export const primaryButton =
  "w-full rounded-md bg-blue-600 px-4 py-2.5 font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50";
export const secondaryButton =
  "w-full rounded-md border border-gray-300 px-4 py-2.5 text-gray-800 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50";
export const linkButton = "text-sm text-blue-600 hover:underline disabled:opacity-50";
