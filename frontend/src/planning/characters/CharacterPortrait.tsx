// SPDX-License-Identifier: MIT
// The portrait box of the character database: the stored portrait, or a generated one waiting to be saved
// into the project or discarded.

import { UserRound } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { useShowsCost } from "@/editor/EditDialogFrame";
import { usePlanningStore, type PlanningCharacter } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { costText } from "../entityCard/entityCardModel";
import { serviceFailureText, type GeneratedImage } from "../entityCard/entityCardService";
import { BOARD_ADDRESSES, useImageSource } from "../shared/imageSource";
import { generatePortrait, isAccountFailure, portraitPrompt } from "./portraitRequest";

const store = usePlanningStore.getState;

export function CharacterPortrait({
  character,
  projectId,
}: {
  character: PlanningCharacter;
  projectId: string;
}) {
  const { t } = useTranslation();
  const projectPath = useProjectStore((state) => state.currentProject?.path ?? "");
  const showCost = useShowsCost();
  const stored = useImageSource(character.image_url, projectPath, BOARD_ADDRESSES);
  const [generated, setGenerated] = useState<GeneratedImage | null>(null);
  const [busy, setBusy] = useState(false);

  const generate = async () => {
    const prompt = portraitPrompt(character);
    if (prompt === "") {
      await dialog.message(t("characterDb.needDescription"));
      return;
    }
    setBusy(true);
    try {
      const image = await generatePortrait(prompt, character.name);
      setGenerated(image);
      await dialog.message(
        showCost
          ? t("characterDb.generated", { cost: costText(image.cost) })
          : t("characterDb.generatedNoCost"),
      );
    } catch (failure) {
      const message = serviceFailureText(failure);
      await dialog.message(
        isAccountFailure(message)
          ? t("characterDb.accountError", { message })
          : t("characterDb.generateFailed", { message }),
      );
    } finally {
      setBusy(false);
    }
  };

  const save = async () => {
    if (!generated) return;
    setBusy(true);
    try {
      const path = await CommandApi.saveCharacterPortrait(character.id, projectPath, generated.url);
      await store().updateCharacter(character.id, projectId, { image_url: path });
      await store().loadCharacters(projectId);
      setGenerated(null);
      await dialog.message(t("characterDb.portraitSaved"));
    } catch (failure) {
      await dialog.message(t("characterDb.portraitSaveFailed", { message: errorText(failure) }));
    } finally {
      setBusy(false);
    }
  };

  const shown = generated?.url ?? stored;
  return (
    <section className="space-y-2" data-testid="character-portrait">
      <h3 className="text-xs font-medium uppercase text-muted-foreground">{t("characterDb.portrait")}</h3>
      <div className="flex h-48 w-48 items-center justify-center overflow-hidden rounded-md border bg-muted">
        {shown ? (
          <img
            src={shown}
            alt={character.name}
            data-testid="portrait-image"
            className="h-full w-full object-cover"
          />
        ) : (
          <div className="flex flex-col items-center gap-1 text-xs text-muted-foreground">
            <UserRound className="h-10 w-10" aria-hidden />
            {t("characterDb.noPortrait")}
          </div>
        )}
      </div>
      <div className="flex gap-2">
        {generated ? (
          <>
            <button
              type="button"
              disabled={busy}
              className="rounded-md bg-primary px-3 py-1 text-sm text-primary-foreground"
              onClick={() => void save()}
            >
              {busy ? t("characterDb.savingPortrait") : t("characterDb.savePortrait")}
            </button>
            <button
              type="button"
              disabled={busy}
              className="rounded-md border px-3 py-1 text-sm"
              onClick={() => setGenerated(null)}
            >
              {t("characterDb.discard")}
            </button>
          </>
        ) : (
          <button
            type="button"
            disabled={busy}
            className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
            onClick={() => void generate()}
          >
            {busy ? t("characterDb.generating") : t("characterDb.generate")}
          </button>
        )}
      </div>
    </section>
  );
}
