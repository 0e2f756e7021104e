// SPDX-License-Identifier: MIT
// The scaffold dialog: its header with History, New Scaffold and close, and the step the store is on.

import { History, Plus, Wand2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";

import { DialogCloseButton } from "@/editor/EditDialogFrame";

import { ChatStep } from "./ChatStep";
import { GeneratingStep } from "./GeneratingStep";
import { HistoryStep } from "./HistoryStep";
import { IntroStep } from "./IntroStep";
import { ReviewStep } from "./ReviewStep";
import type { ScaffoldStore } from "./scaffoldStore";

interface MagicScaffoldDialogProps {
  store: ScaffoldStore;
  onClose: () => void;
}

const headerButton = "flex items-center gap-1 rounded-md border px-2 py-1 text-xs hover:bg-accent";

export function MagicScaffoldDialog({ store, onClose }: MagicScaffoldDialogProps) {
  const { t } = useTranslation();
  const step = useStore(store, (state) => state.step);
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="magic-scaffold-title"
        data-dialog="magic-scaffold"
        data-scaffold-step={step}
        className="flex h-[85vh] w-full max-w-[64rem] flex-col rounded-lg border bg-background text-left shadow-xl"
      >
        <header className="flex items-center justify-between gap-3 border-b px-5 py-3">
          <div className="flex items-center gap-2">
            <Wand2 className="h-5 w-5 text-purple-600" aria-hidden />
            <div>
              <h2 id="magic-scaffold-title" className="font-semibold">
                {t("magicScaffold.title")}
              </h2>
              <p className="text-xs text-muted-foreground">{t("magicScaffold.dialogSubtitle")}</p>
            </div>
          </div>
          <div className="flex items-center gap-2">
            {step !== "intro" && step !== "history" && (
              <button
                type="button"
                className={headerButton}
                onClick={() => store.getState().setStep("history")}
              >
                <History className="h-3.5 w-3.5" aria-hidden />
                {t("magicScaffold.history")}
              </button>
            )}
            {step !== "intro" && (
              <button type="button" className={headerButton} onClick={() => store.getState().newScaffold()}>
                <Plus className="h-3.5 w-3.5" aria-hidden />
                {t("magicScaffold.newScaffold")}
              </button>
            )}
            <DialogCloseButton onClose={onClose} />
          </div>
        </header>
        <div className="flex min-h-0 flex-1 flex-col">
          {step === "intro" && <IntroStep store={store} />}
          {step === "history" && <HistoryStep store={store} />}
          {step === "chat" && <ChatStep store={store} />}
          {step === "generating" && <GeneratingStep store={store} />}
          {step === "review" && <ReviewStep store={store} onCreated={onClose} />}
        </div>
      </div>
    </div>
  );
}
