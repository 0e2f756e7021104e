// SPDX-License-Identifier: MIT
// The inline creation box of a new record (a chapter, a scene, a planning record): one or more fields, the
// first one required. Enter or "Create" creates when the first field holds more than white space; Escape or
// "Cancel" closes.

import { useState } from "react";
import { useTranslation } from "react-i18next";

export interface InlineField {
  placeholder: string;
  /** "number" for a number field; text otherwise. */
  type?: "text" | "number";
}

interface InlineFormProps {
  fields: readonly InlineField[];
  /** Called with the values in field order, as typed. */
  onCreate: (values: string[]) => void;
  onCancel: () => void;
  className?: string;
}

export function InlineForm({ fields, onCreate, onCancel, className = "" }: InlineFormProps) {
  const { t } = useTranslation();
  const [values, setValues] = useState(() => fields.map(() => ""));
  return (
    <form
      className={`flex flex-col gap-2 ${className}`}
      onSubmit={(event) => {
        event.preventDefault();
        if ((values[0] ?? "").trim() !== "") onCreate(values);
      }}
    >
      {fields.map((field, index) => (
        <input
          key={field.placeholder}
          autoFocus={index === 0}
          type={field.type ?? "text"}
          className="w-full rounded-md border bg-background px-2 py-1 text-sm"
          placeholder={field.placeholder}
          value={values[index]}
          onChange={(event) =>
            setValues((old) => old.map((value, at) => (at === index ? event.target.value : value)))
          }
          onKeyDown={(event) => {
            if (event.key === "Escape") onCancel();
          }}
        />
      ))}
      <div className="flex gap-2">
        <button
          type="submit"
          className="rounded-md bg-primary px-2 py-1 text-xs font-medium text-primary-foreground hover:opacity-90"
        >
          {t("sidebar.create")}
        </button>
        <button
          type="button"
          className="rounded-md border px-2 py-1 text-xs hover:bg-accent"
          onClick={onCancel}
        >
          {t("sidebar.cancel")}
        </button>
      </div>
    </form>
  );
}

interface InlineTitleFormProps {
  placeholder: string;
  /** Called with the title as typed; never with a title of white space only. */
  onCreate: (title: string) => void;
  onCancel: () => void;
  className?: string;
}

/** The box with one title field. */
export function InlineTitleForm({
  placeholder,
  onCreate,
  onCancel,
  className = "p-2",
}: InlineTitleFormProps) {
  return (
    <InlineForm
      className={className}
      fields={[{ placeholder }]}
      onCreate={([title = ""]) => onCreate(title)}
      onCancel={onCancel}
    />
  );
}
