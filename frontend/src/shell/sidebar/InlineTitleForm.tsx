// SPDX-License-Identifier: MIT
// The inline title field of a new chapter or scene: Enter creates, Escape cancels.

import { useState } from "react";
import { useTranslation } from "react-i18next";

interface InlineTitleFormProps {
  placeholder: string;
  /** Called with the title as typed; never with a title of white space only. */
  onCreate: (title: string) => void;
  onCancel: () => void;
}

export function InlineTitleForm({ placeholder, onCreate, onCancel }: InlineTitleFormProps) {
  const { t } = useTranslation();
  const [title, setTitle] = useState("");
  return (
    <form
      className="flex flex-col gap-2 p-2"
      onSubmit={(event) => {
        event.preventDefault();
        if (title.trim() !== "") onCreate(title);
      }}
    >
      <input
        autoFocus
        className="w-full rounded-md border bg-background px-2 py-1 text-sm"
        placeholder={placeholder}
        value={title}
        onChange={(event) => setTitle(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Escape") onCancel();
        }}
      />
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
