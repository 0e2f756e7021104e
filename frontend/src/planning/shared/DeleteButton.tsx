// SPDX-License-Identifier: MIT
import { Trash2 } from "lucide-react";

/** A record's delete button: it deletes at once, without asking. */
export function DeleteButton({ label, onDelete }: { label: string; onDelete: () => void }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      className="rounded p-1 text-muted-foreground hover:bg-background hover:text-destructive"
      onClick={onDelete}
    >
      <Trash2 className="h-3.5 w-3.5" aria-hidden />
    </button>
  );
}
