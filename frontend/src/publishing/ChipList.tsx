// SPDX-License-Identifier: MIT
// A list of text chips with a field to add one (button or Enter) and a "×" on each to remove it.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { addChip, removeChip } from "./bookMetadata";

interface ChipListProps {
  label?: string;
  hint: string;
  placeholder: string;
  /** Shown while the list is empty. */
  empty?: string;
  chips: readonly string[];
  limit: number;
  onChange: (chips: string[]) => void;
}

export function ChipList(props: ChipListProps) {
  const { t } = useTranslation();
  const [entry, setEntry] = useState("");
  const full = props.chips.length >= props.limit;

  const add = () => {
    const next = addChip(props.chips, entry, props.limit);
    if (next === props.chips) return;
    props.onChange([...next]);
    setEntry("");
  };

  return (
    <div className="space-y-2">
      {props.label && <span className="block text-sm font-medium">{props.label}</span>}
      <p className="text-xs text-muted-foreground">{props.hint}</p>
      <div className="flex gap-2">
        <input
          type="text"
          className="w-full rounded-md border bg-background px-3 py-2 text-sm disabled:opacity-50"
          value={entry}
          placeholder={props.placeholder}
          disabled={full}
          onChange={(event) => setEntry(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter") return;
            event.preventDefault();
            add();
          }}
        />
        <button
          type="button"
          disabled={full}
          className="rounded-md border px-3 py-2 text-sm hover:bg-accent disabled:opacity-50"
          onClick={add}
        >
          {t("metadataEditor.add")}
        </button>
      </div>
      <ul className="flex flex-wrap gap-2">
        {props.chips.map((chip) => (
          <li
            key={chip}
            data-chip={chip}
            className="flex items-center gap-1 rounded-full bg-primary/15 px-3 py-1 text-sm text-primary"
          >
            {chip}
            <button
              type="button"
              aria-label={t("metadataEditor.remove", { name: chip })}
              className="leading-none hover:text-destructive"
              onClick={() => props.onChange(removeChip(props.chips, chip))}
            >
              ×
            </button>
          </li>
        ))}
      </ul>
      {props.chips.length === 0 && props.empty && (
        <p className="text-sm text-muted-foreground">{props.empty}</p>
      )}
    </div>
  );
}
