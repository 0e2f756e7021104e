// SPDX-License-Identifier: MIT
import { Plus } from "lucide-react";
import type { ReactNode } from "react";

/** The planning views' main action: a "+" and its label. */
export function AddButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      className="flex shrink-0 items-center gap-1 rounded-md bg-primary px-3 py-1.5 text-sm font-medium text-primary-foreground hover:opacity-90"
      onClick={onClick}
    >
      <Plus className="h-4 w-4" aria-hidden />
      {label}
    </button>
  );
}

interface PanelHeaderProps {
  title: string;
  /** Lines under the title (a description, a count). */
  children?: ReactNode;
  addLabel: string;
  onAdd: () => void;
}

/** The heading of a planning panel with its lines and its add button. */
export function PanelHeader({ title, children, addLabel, onAdd }: PanelHeaderProps) {
  return (
    <header className="flex items-start justify-between gap-2 border-b px-4 py-3">
      <div className="min-w-0">
        <h2 className="text-base font-semibold">{title}</h2>
        {children}
      </div>
      <AddButton label={addLabel} onClick={onAdd} />
    </header>
  );
}

/** A muted line under a panel's title. */
export function HeaderLine({ children }: { children: ReactNode }) {
  return <p className="text-xs text-muted-foreground">{children}</p>;
}
