// SPDX-License-Identifier: MIT
// The layout of the list-and-detail planning views (timelines, mind maps, plot forks): on the left the
// records with a heading, its "+" button and creation box, each record selectable and deletable; on the
// right the selected record. A deleted record leaves the list, which clears its selection.

import { Plus } from "lucide-react";
import { useState, type ReactNode } from "react";

import { InlineForm, type InlineField } from "@/workspace/InlineTitleForm";

import { DeleteButton } from "./DeleteButton";
import { logFailure } from "./logFailure";
import { StoreError } from "./StoreError";

interface ListedRecord {
  id: string;
  name: string;
  description: string | null;
}

interface ListAndDetailProps<R extends ListedRecord> {
  testId: string;
  title: string;
  subtitle?: string;
  addLabel: string;
  deleteLabel: string;
  /** The hooks of the scripted demonstration: this prefix followed by the record's place (from 0). */
  demoIdPrefix?: string;
  /** Shows at most two lines of each description. */
  clampDescription?: boolean;
  records: readonly R[];
  /** The creation box's fields; the first one is required. */
  fields: readonly InlineField[];
  onCreate: (values: string[]) => Promise<unknown>;
  onDelete: (id: string) => Promise<unknown>;
  /** Shown while there are no records. */
  emptyList?: ReactNode;
  /** Shown under a record's description. */
  badge?: (record: R) => ReactNode;
  /** The right column for the selected record, or undefined when none is selected. */
  children: (selected: R | undefined) => ReactNode;
}

export function ListAndDetail<R extends ListedRecord>(props: ListAndDetailProps<R>) {
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [formOpen, setFormOpen] = useState(false);

  const create = async (values: string[]) => {
    await props.onCreate(values);
    setFormOpen(false);
  };

  return (
    <div className="flex h-full min-h-0 flex-col" data-testid={props.testId}>
      <StoreError />
      <div className="flex min-h-0 flex-1">
        <aside className="flex w-64 shrink-0 flex-col border-r">
          <header className="flex items-center justify-between border-b px-3 py-2">
            <div>
              <h2 className="text-sm font-semibold">{props.title}</h2>
              {props.subtitle && <p className="text-xs text-muted-foreground">{props.subtitle}</p>}
            </div>
            <button
              type="button"
              title={props.addLabel}
              aria-label={props.addLabel}
              className="rounded p-1 hover:bg-accent"
              onClick={() => setFormOpen(true)}
            >
              <Plus className="h-4 w-4" aria-hidden />
            </button>
          </header>
          {formOpen && (
            <InlineForm
              className="border-b p-2"
              fields={props.fields}
              onCreate={(values) => logFailure(create(values))}
              onCancel={() => setFormOpen(false)}
            />
          )}
          <ul className="min-h-0 flex-1 space-y-1 overflow-y-auto p-2">
            {props.records.length === 0 && !formOpen && props.emptyList && <li>{props.emptyList}</li>}
            {props.records.map((record, index) => (
              <li
                key={record.id}
                data-demo-id={props.demoIdPrefix && `${props.demoIdPrefix}${index}`}
                data-selected={record.id === selectedId}
                className={`group flex items-start gap-1 rounded-md border p-2 ${
                  record.id === selectedId ? "border-primary bg-primary/10" : "hover:bg-accent"
                }`}
              >
                <button
                  type="button"
                  className="min-w-0 flex-1 text-left"
                  onClick={() => setSelectedId(record.id)}
                >
                  <span className="block truncate text-sm font-medium">{record.name}</span>
                  {record.description && (
                    <span
                      className={`block text-xs text-muted-foreground ${props.clampDescription ? "line-clamp-2" : ""}`}
                    >
                      {record.description}
                    </span>
                  )}
                  {props.badge?.(record)}
                </button>
                <DeleteButton
                  label={props.deleteLabel}
                  onDelete={() => logFailure(props.onDelete(record.id))}
                />
              </li>
            ))}
          </ul>
        </aside>
        {props.children(props.records.find((record) => record.id === selectedId))}
      </div>
    </div>
  );
}

/** The right column while nothing is selected. */
export function CentredColumn({ children, testId }: { children: ReactNode; testId?: string }) {
  return (
    <div className="flex flex-1 items-center justify-center" data-testid={testId}>
      {children}
    </div>
  );
}
