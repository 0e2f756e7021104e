// SPDX-License-Identifier: MIT
// The comments panel beside the editor in comments mode: the open comments as cards, the resolved ones
// behind a toggle, and the field that adds a comment.

import { MessageSquare, Trash2 } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

import type { ChapterComment } from "./comments";
import { commentCardId } from "./markerClick";

interface CommentsPanelProps {
  comments: ChapterComment[];
  onAdd: (text: string) => void;
  onResolve: (id: string) => void;
  onDelete: (id: string) => void;
}

function CommentCard({
  comment,
  onResolve,
  onDelete,
}: {
  comment: ChapterComment;
  onResolve?: (id: string) => void;
  onDelete?: (id: string) => void;
}) {
  const { t, i18n } = useTranslation();
  const created = new Date(comment.timestamp).toLocaleString(i18n.language);
  return (
    <li
      id={commentCardId(comment.id)}
      className={`rounded-md border p-2 text-sm transition-colors ${comment.resolved ? "opacity-60" : ""}`}
    >
      <div className="flex items-center gap-2 text-xs text-muted-foreground">
        <span className={`font-medium ${comment.resolved ? "line-through" : ""}`}>{comment.author}</span>
        <span>{created}</span>
        {onDelete && (
          <button
            type="button"
            title={t("comments.delete")}
            aria-label={t("comments.delete")}
            className="ml-auto rounded p-0.5 hover:bg-accent"
            onClick={() => onDelete(comment.id)}
          >
            <Trash2 className="h-3.5 w-3.5" aria-hidden />
          </button>
        )}
      </div>
      <p className="mt-1 whitespace-pre-wrap">{comment.text}</p>
      {onResolve && (
        <button
          type="button"
          className="mt-2 rounded border px-2 py-0.5 text-xs hover:bg-accent"
          onClick={() => onResolve(comment.id)}
        >
          {t("comments.resolve")}
        </button>
      )}
    </li>
  );
}

export function CommentsPanel({ comments, onAdd, onResolve, onDelete }: CommentsPanelProps) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState("");
  const [showResolved, setShowResolved] = useState(false);
  const open = comments.filter((comment) => !comment.resolved);
  const resolved = comments.filter((comment) => comment.resolved);

  const add = () => {
    if (draft.trim() === "") return;
    onAdd(draft);
    setDraft("");
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      add();
    }
  };

  return (
    <aside className="flex w-80 shrink-0 flex-col border-l" data-testid="comments-panel">
      <h2 className="flex items-center gap-2 border-b px-3 py-2 text-sm font-semibold">
        <MessageSquare className="h-4 w-4" aria-hidden />
        {t("comments.title")}
        <span className="ml-auto text-xs font-normal text-muted-foreground">
          {t("comments.active", { count: open.length })}
        </span>
      </h2>
      <div className="min-h-0 flex-1 overflow-y-auto p-3">
        <ul className="flex flex-col gap-2">
          {open.map((comment) => (
            <CommentCard key={comment.id} comment={comment} onResolve={onResolve} onDelete={onDelete} />
          ))}
        </ul>
        {resolved.length > 0 && (
          <>
            <button
              type="button"
              className="mt-3 text-xs text-muted-foreground hover:underline"
              onClick={() => setShowResolved((shown) => !shown)}
            >
              {t(showResolved ? "comments.hideResolved" : "comments.showResolved", {
                count: resolved.length,
              })}
            </button>
            {showResolved && (
              <ul className="mt-2 flex flex-col gap-2">
                {resolved.map((comment) => (
                  <CommentCard key={comment.id} comment={comment} />
                ))}
              </ul>
            )}
          </>
        )}
      </div>
      <div className="flex flex-col gap-2 border-t p-3">
        <textarea
          className="min-h-16 rounded-md border p-2 text-sm"
          placeholder={t("comments.placeholder")}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <button
          type="button"
          disabled={draft.trim() === ""}
          className="self-end rounded-md border px-3 py-1 text-sm hover:bg-accent disabled:opacity-50"
          onClick={add}
        >
          {t("comments.comment")}
        </button>
      </div>
    </aside>
  );
}
