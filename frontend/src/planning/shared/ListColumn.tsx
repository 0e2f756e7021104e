// SPDX-License-Identifier: MIT
// The left column of the two-column planning views: a heading with its "+" button, the creation box while
// it is open, and the list of records, each selectable and deletable.

import { Plus } from "lucide-react";
import type { ReactNode } from "react";

import { DeleteButton } from "./DeleteButton";

interface ListColumnProps {
  title: string;
  subtitle?: string;
  addLabel: string;
  onAdd: () => void;
  /** The creation box, while it is open. */
  form?: ReactNode;
  children: ReactNode;
}

export function ListColumn({ title, subtitle, addLabel, onAdd, form, children }: ListColumnProps) {
  return (
    <aside className="flex w-64 shrink-0 flex-col border-r">
      <header className="flex items-center justify-between border-b px-3 py-2">
        <div>
          <h2 className="text-sm font-semibold">{title}</h2>
          {subtitle && <p className="text-xs text-muted-foreground">{subtitle}</p>}
        </div>
        <button
          type="button"
          title={addLabel}
          aria-label={addLabel}
          className="rounded p-1 hover:bg-accent"
          onClick={onAdd}
        >
          <Plus className="h-4 w-4" aria-hidden />
        </button>
      </header>
      {form && <div className="border-b p-2">{form}</div>}
      <ul className="min-h-0 flex-1 space-y-1 overflow-y-auto p-2">{children}</ul>
    </aside>
  );
}

interface ListEntryProps {
  name: string;
  description?: string | null;
  selected: boolean;
  /** The hook of the scripted demonstration. */
  demoId: string;
  deleteLabel: string;
  onSelect: () => void;
  onDelete: () => void;
  /** Shown under the description. */
  badge?: ReactNode;
}

export function ListEntry(props: ListEntryProps) {
  return (
    <li
      data-demo-id={props.demoId}
      data-selected={props.selected}
      className={`group flex items-start gap-1 rounded-md border p-2 ${
        props.selected ? "border-primary bg-primary/10" : "hover:bg-accent"
      }`}
    >
      <button type="button" className="min-w-0 flex-1 text-left" onClick={props.onSelect}>
        <span className="block truncate text-sm font-medium">{props.name}</span>
        {props.description && (
          <span className="block text-xs text-muted-foreground">{props.description}</span>
        )}
        {props.badge}
      </button>
      <DeleteButton label={props.deleteLabel} onDelete={props.onDelete} />
    </li>
  );
}
