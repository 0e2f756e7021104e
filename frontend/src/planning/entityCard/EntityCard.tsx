// SPDX-License-Identifier: MIT
// The dialog that shows and edits one character, location or object: its form, a whole profile or single
// fields written by the AI, generated pictures saved into the project, and web research. It stores nothing
// itself: edits go to `onSave`.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import { useSessionStore } from "@/auth/session";
import { dialog } from "@/bridge";
import { EditDialogFrame, primaryButton, secondaryButton, useShowsCost } from "@/editor/EditDialogFrame";
import { useChatStore } from "@/stores/chatStore";
import type { PlanningCharacter, PlanningLocation } from "@/stores/planningStore";

import { EntityForm } from "./EntityForms";
import { EntityPicture } from "./EntityPicture";
import { EntityResearch } from "./EntityResearch";
import {
  answerTraits,
  cleanMarkdown,
  costText,
  editedCopy,
  imageDescription,
  layGeneratedFields,
  physicalPrompt,
  recordToSave,
  traitsPrompt,
  type EditedEntity,
  type EntityKind,
  type EntityRecord,
} from "./entityCardModel";
import { enhanceField, generateEntity, serviceFailureText } from "./entityCardService";
import { useImageOptions } from "./useImageOptions";

export interface EntityCardProps {
  kind: EntityKind;
  record: EntityRecord;
  projectPath: string;
  characters: readonly PlanningCharacter[];
  locations: readonly PlanningLocation[];
  /** Given the whole edited record on Save, and only {image_url} once a picture is stored. */
  onSave: (changes: EditedEntity) => Promise<void>;
  onDelete?: () => Promise<void>;
  onClose: () => void;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function EntityCard(props: EntityCardProps) {
  const { t } = useTranslation();
  const { kind, record, onSave } = props;
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const model = useChatStore((state) => state.selectedModel);
  const showCost = useShowsCost();
  const [editing, setEditing] = useState(false);
  const [edited, setEdited] = useState<EditedEntity>(() => editedCopy(record));
  const [enhancing, setEnhancing] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(null);

  // While not editing, the copy follows the record.
  const [basis, setBasis] = useState(record);
  if (!editing && basis !== record) {
    setBasis(record);
    setEdited(editedCopy(record));
  }

  const images = useImageOptions({
    kind,
    entityId: record.id,
    entityName: record.name || text(edited.name),
    projectPath: props.projectPath,
    isAdmin,
    onStored: (path) => onSave({ image_url: path }),
  });

  const enhancedAlert = (cost: number) =>
    dialog.message(
      showCost ? t("entityCard.enhanced", { cost: costText(cost) }) : t("entityCard.enhancedNoCost"),
    );

  const enhance = async (field: "physical_description" | "personality_traits") => {
    setEnhancing(field);
    try {
      const stored = editedCopy(record);
      const prompt = field === "physical_description" ? physicalPrompt(stored) : traitsPrompt(stored);
      const answer = await enhanceField(prompt, model);
      const cleaned = cleanMarkdown(answer.message);
      setEdited((current) => ({
        ...current,
        [field]: field === "physical_description" ? cleaned : answerTraits(cleaned),
      }));
      await enhancedAlert(answer.cost);
    } catch (failure) {
      await dialog.message(t("entityCard.enhanceFailed", { message: serviceFailureText(failure) }));
    } finally {
      setEnhancing(null);
    }
  };

  const generateAll = async () => {
    setStatus(t("entityCard.generatingProfile"));
    try {
      const name = record.name || text(edited.name) || t("entityCard.unnamed");
      const generated = await generateEntity(kind, name, edited, model);
      const profile = layGeneratedFields(edited, generated.entityData, kind);
      setEdited(profile);
      setEditing(true);
      let cost = generated.cost;
      const description = text(profile.physical_description) || text(profile.description);
      if (description !== "") {
        setStatus(t("entityCard.generatingPortrait"));
        cost += (await images.generate(description, { count: 1 })) ?? 0;
      }
      await enhancedAlert(cost);
    } catch (failure) {
      await dialog.message(t("entityCard.enhanceFailed", { message: serviceFailureText(failure) }));
    } finally {
      setStatus(null);
    }
  };

  const save = async () => {
    try {
      await onSave(recordToSave(edited));
      setEditing(false);
    } catch (failure) {
      await dialog.message(t("entityCard.saveFailed", { message: errorText(failure) }));
    }
  };

  const remove = async () => {
    if (!props.onDelete || !(await dialog.ask(t("entityCard.deleteConfirm")))) return;
    await props.onDelete();
  };

  const title = editing ? t("entityCard.edit", { name: record.name }) : record.name;
  return (
    <EditDialogFrame
      name="entity-card"
      title={title}
      onClose={props.onClose}
      width="max-w-2xl"
      footer={
        <>
          <p className="text-sm text-muted-foreground" role="status">
            {status ?? (images.progress ? t("imageGeneration.progress", images.progress) : "")}
          </p>
          <div className="flex gap-2">
            {editing ? (
              <>
                <button
                  type="button"
                  className={secondaryButton}
                  onClick={() => {
                    setEditing(false);
                    setEdited(editedCopy(record));
                  }}
                >
                  {t("entityCard.cancel")}
                </button>
                <button type="button" className={primaryButton} onClick={() => void save()}>
                  {t("entityCard.save")}
                </button>
              </>
            ) : (
              <>
                <button
                  type="button"
                  className={secondaryButton}
                  disabled={status !== null}
                  onClick={() => void generateAll()}
                >
                  {t("entityCard.generateAll")}
                </button>
                {props.onDelete && (
                  <button
                    type="button"
                    className="rounded border px-3 py-1 text-sm text-destructive"
                    onClick={() => void remove()}
                  >
                    {t("entityCard.delete")}
                  </button>
                )}
                <button type="button" className={primaryButton} onClick={() => setEditing(true)}>
                  {t("entityCard.editButton")}
                </button>
              </>
            )}
          </div>
        </>
      }
    >
      <div className="space-y-3" data-kind={kind} data-editing={editing}>
        <EntityPicture
          kind={kind}
          imageUrl={record.image_url}
          projectPath={props.projectPath}
          editing={editing}
          showCost={showCost}
          options={images}
          description={imageDescription(edited, editedCopy(record))}
          onNeedDescription={() => void dialog.message(t("imageGeneration.needDescription"))}
        />
        <EntityForm
          form={{
            kind,
            edited,
            editing,
            onChange: (changes) => setEdited((current) => ({ ...current, ...changes })),
            characters: props.characters,
            locations: props.locations,
            enhance: (field) => void enhance(field),
            enhancing,
          }}
        />
        <EntityResearch name={record.name} showCost={showCost} />
      </div>
    </EditDialogFrame>
  );
}
