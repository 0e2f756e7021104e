// SPDX-License-Identifier: MIT
// Split view's column of the document's notes, read from its stored text.

import { useTranslation } from "react-i18next";

import { storedNoteTexts } from "./notes";

export function NotesColumn({ stored }: { stored: string }) {
  const { t } = useTranslation();
  return (
    <aside className="notes-column shrink-0 overflow-y-auto border-r p-3" data-testid="notes-column">
      <h2 className="mb-2 flex items-center gap-2 text-sm font-semibold">
        <span aria-hidden>📝</span>
        {t("toolbar.scaffoldNotes")}
      </h2>
      <ul className="flex flex-col gap-2 text-sm">
        {storedNoteTexts(stored).map((note, index) => (
          <li key={index} className="scaffold-note">
            {note}
          </li>
        ))}
      </ul>
    </aside>
  );
}
