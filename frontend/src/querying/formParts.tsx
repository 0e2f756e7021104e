// SPDX-License-Identifier: MIT
// The pieces the querying screens are built from: labelled fields, busy buttons, tip boxes and dialogs.

import { Loader2, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

export const FIELD = "w-full rounded-md border bg-background px-3 py-2 text-sm";

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="block space-y-1">
      <span className="text-sm font-medium">{label}</span>
      {children}
    </label>
  );
}

interface BusyButtonProps {
  label: string;
  busyLabel: string;
  busy: boolean;
  icon: LucideIcon;
  onClick: () => void;
  primary?: boolean;
  disabled?: boolean;
  demoId?: string;
}

/** A button that shows a spinner and `busyLabel` and is disabled while `busy`. */
export function BusyButton({
  label,
  busyLabel,
  busy,
  icon: Icon,
  onClick,
  primary,
  disabled,
  demoId,
}: BusyButtonProps) {
  return (
    <button
      type="button"
      data-demo-id={demoId}
      disabled={busy || disabled}
      className={`flex items-center gap-2 rounded-md px-3 py-2 text-sm disabled:cursor-not-allowed disabled:opacity-50 ${
        primary ? "bg-primary text-primary-foreground" : "border hover:bg-accent"
      }`}
      onClick={onClick}
    >
      {busy ? (
        <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
      ) : (
        <Icon className="h-4 w-4" aria-hidden />
      )}
      {busy ? busyLabel : label}
    </button>
  );
}

/** A dialog's closing row: "Cancel" (`cancelLabel`) and beside it the dialog's own action. */
export function DialogButtons(props: { cancelLabel: string; onCancel: () => void; children: ReactNode }) {
  return (
    <div className="flex justify-end gap-2">
      <button
        type="button"
        className="rounded-md border px-3 py-2 text-sm hover:bg-accent"
        onClick={props.onCancel}
      >
        {props.cancelLabel}
      </button>
      {props.children}
    </div>
  );
}

/** A box headed `title` listing `tips`. */
export function TipsBox({ title, tips }: { title: string; tips: readonly string[] }) {
  return (
    <section className="rounded-lg border border-primary/30 bg-primary/5 p-4 text-sm">
      <h3 className="mb-2 font-semibold">{title}</h3>
      <ul className="list-disc space-y-1 pl-5">
        {tips.map((tip) => (
          <li key={tip}>{tip}</li>
        ))}
      </ul>
    </section>
  );
}

/** A row of a record list; the selected one is highlighted. */
export function ListRow(props: { selected: boolean; onClick: () => void; title: string; detail: string }) {
  return (
    <li>
      <button
        type="button"
        aria-pressed={props.selected}
        className={`w-full rounded-md px-3 py-2 text-left ${props.selected ? "bg-primary/15 text-primary" : "hover:bg-accent"}`}
        onClick={props.onClick}
      >
        <span className="block truncate text-sm font-medium">{props.title}</span>
        <span className="block text-xs text-muted-foreground">{props.detail}</span>
      </button>
    </li>
  );
}

interface ModalProps {
  title: string;
  /** Names the dialog for tests and styles. */
  name: string;
  icon?: LucideIcon;
  onClose?: () => void;
  closeLabel?: string;
  /** Stacks the dialog above another one. */
  above?: boolean;
  children: ReactNode;
}

/** A modal dialog over a dimmed window. */
export function Modal({ title, name, icon: Icon, onClose, closeLabel, above, children }: ModalProps) {
  const titleId = `${name}-title`;
  return (
    <div
      className={`fixed inset-0 flex items-center justify-center bg-black/50 p-4 ${above ? "z-[8100]" : "z-[8000]"}`}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-dialog={name}
        className="flex max-h-full w-full max-w-2xl flex-col rounded-xl border bg-background shadow-2xl"
      >
        <header className="flex items-center justify-between border-b px-5 py-3">
          <h2 id={titleId} className="flex items-center gap-2 text-lg font-semibold">
            {Icon && <Icon className="h-5 w-5" aria-hidden />}
            {title}
          </h2>
          {onClose && (
            <button
              type="button"
              aria-label={closeLabel}
              title={closeLabel}
              className="rounded px-2 py-1 text-muted-foreground hover:bg-accent"
              onClick={onClose}
            >
              ✕
            </button>
          )}
        </header>
        <div className="min-h-0 space-y-4 overflow-y-auto p-5">{children}</div>
      </div>
    </div>
  );
}
