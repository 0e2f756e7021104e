// SPDX-License-Identifier: MIT
// The developmental edit dialog for the open project and its active chapter: start a review, watch it run,
// read it, browse past reviews and discuss any of them with the AI editor. It stays mounted while closed,
// so a review still running when the dialog closes is shown when it opens again.

import { X } from "lucide-react";
import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";
import { useAdminViewStore } from "@/stores/adminViewStore";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import type { ReviewedChapter } from "./devEditModel";
import { HistoryScreen, RunningScreen, StartScreen } from "./DevEditScreens";
import { ReviewScreen } from "./ReviewScreen";
import { useDevEditSession, type DevEditSession } from "./useDevEditSession";

function useActiveChapter(): ReviewedChapter | null {
  const id = useProjectStore((state) => state.activeChapterId);
  const title = useProjectStore((state) => state.chapters.find((chapter) => chapter.id === id)?.title);
  return id ? { id, title: title ?? "" } : null;
}

function Screen({
  session,
  chapter,
  onClose,
}: {
  session: DevEditSession;
  chapter: ReviewedChapter | null;
  onClose: () => void;
}) {
  const hasStoryBible = useChatStore((state) => Boolean(state.storyBible));
  const hasBlueprint = useChatStore((state) => Boolean(state.authorBlueprint));
  const model = useChatStore((state) => state.selectedModel);
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const adminView = useAdminViewStore((state) => state.adminView);
  const showCost = isAdmin && adminView;
  if (session.review) {
    return <ReviewScreen session={session} review={session.review} showCost={showCost} onClose={onClose} />;
  }
  if (session.historyShown) return <HistoryScreen session={session} showCost={showCost} />;
  if (session.running) return <RunningScreen session={session} />;
  const context = { hasChapter: chapter !== null, hasStoryBible, hasBlueprint, model };
  return <StartScreen session={session} context={context} />;
}

export function DevEditDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const model = useChatStore((state) => state.selectedModel);
  const chapter = useActiveChapter();
  const session = useDevEditSession({ open, project, chapter, model });
  if (!open) return null;

  const close = () => {
    session.resetOnClose();
    onClose();
  };
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="dev-edit-title"
        data-dialog="dev-edit"
        className="relative flex max-h-full w-full max-w-3xl flex-col rounded-lg border bg-background shadow-xl"
      >
        <div className="flex items-center justify-between border-b px-5 py-3">
          <h2 id="dev-edit-title" className="font-semibold">
            {t("devEdit.title")}
          </h2>
          <button
            type="button"
            aria-label={t("devEdit.close")}
            title={t("devEdit.close")}
            data-dev-edit-dismiss
            className="rounded p-1 hover:bg-accent"
            onClick={close}
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <div className="min-h-0 overflow-y-auto px-5 py-4">
          <Screen session={session} chapter={chapter} onClose={close} />
        </div>
      </div>
    </div>
  );
}
