// SPDX-License-Identifier: MIT
// A small text box standing on the board at a point: Enter or "Save" hands over the text, Escape closes it.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import type { Point } from "./boardModel";

interface FloatingInputProps {
  testId: string;
  at: Point;
  initial: string;
  placeholder: string;
  /** Whether an empty text may be saved. */
  allowEmpty: boolean;
  onSave: (text: string) => void;
  onCancel: () => void;
}

export function FloatingInput({
  testId,
  at,
  initial,
  placeholder,
  allowEmpty,
  onSave,
  onCancel,
}: FloatingInputProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(initial);
  const save = () => {
    if (allowEmpty || text.trim() !== "") onSave(text.trim());
  };
  return (
    <div
      data-testid={testId}
      className="absolute z-30 flex gap-1 rounded-md border bg-popover p-1 shadow-lg"
      style={{ left: at.x, top: at.y }}
      onClick={(event) => event.stopPropagation()}
      onPointerDown={(event) => event.stopPropagation()}
    >
      <input
        autoFocus
        className="w-48 rounded border bg-background px-2 py-1 text-sm"
        value={text}
        placeholder={placeholder}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") save();
          if (event.key === "Escape") onCancel();
        }}
      />
      <button
        type="button"
        className="rounded bg-primary px-2 py-1 text-xs text-primary-foreground"
        onClick={save}
      >
        {t("worldBuilding.save")}
      </button>
    </div>
  );
}
