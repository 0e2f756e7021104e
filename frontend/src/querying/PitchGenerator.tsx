// SPDX-License-Identifier: MIT
// The pitch generator: pitches of three lengths written by hand or by the AI service, kept per type with
// favourites first, and copied to the clipboard for the writer's messages.

import { Copy, Save, Sparkles, Star, Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { call } from "@/api/commandReplies";
import { errorText } from "@/api/errors";
import type { Pitch } from "@/api/records";

import { BusyButton, FIELD, TipsBox } from "./formParts";
import { PITCH_TYPES, pitchesOf, typingAccepted, type PitchType } from "./pitches";
import {
  askToConfirm,
  atProject,
  generateWithAi,
  openProjectPath,
  showMessage,
  useProjectRecords,
} from "./projectRecords";
import { countWords } from "./queryingText";

const TIP_NUMBERS = [1, 2, 3, 4];

function usePitches(projectId: string) {
  const { t } = useTranslation();
  const { records: pitches, reload } = useProjectRecords("get_pitches", projectId, "Failed to load pitches:");
  const [type, setType] = useState<PitchType>(PITCH_TYPES[0] as PitchType);
  const [text, setText] = useState("");
  const [generating, setGenerating] = useState(false);

  const generate = async () => {
    setGenerating(true);
    try {
      const pitch = await generateWithAi(
        t("pitchGenerator.generateFailed"),
        (model) => CommandApi.aiGeneratePitch(projectId, openProjectPath(), model, type.value),
        (story) => story.pitch,
      );
      if (pitch !== null) setText(pitch);
    } finally {
      setGenerating(false);
    }
  };
  const save = async () => {
    if (text.trim() === "") {
      await showMessage(t("pitchGenerator.needContent"));
      return;
    }
    try {
      await call("create_pitch", { ...atProject(projectId), pitchType: type.value, content: text });
    } catch (error) {
      await showMessage(t("pitchGenerator.saveFailed", { error: errorText(error) }));
      return;
    }
    await reload();
    setText("");
    await showMessage(t("pitchGenerator.saved"));
  };
  const logged = (failure: string, work: () => Promise<unknown>) => async () => {
    try {
      await work();
      await reload();
    } catch (error) {
      console.error(failure, error);
    }
  };
  const toggleFavorite = (pitch: Pitch) =>
    logged("Failed to update pitch:", () =>
      call("update_pitch", {
        pitchId: pitch.id,
        projectPath: openProjectPath(),
        content: null,
        isFavorite: !pitch.is_favorite,
        notes: null,
      }),
    )();
  const remove = async (pitch: Pitch) => {
    if (!(await askToConfirm(t("pitchGenerator.deleteConfirm")))) return;
    await logged("Failed to delete pitch:", () =>
      call("delete_pitch", { pitchId: pitch.id, projectPath: openProjectPath() }),
    )();
  };
  const copy = async (pitch: Pitch) => {
    try {
      await navigator.clipboard.writeText(pitch.content);
    } catch (error) {
      console.error("Failed to copy pitch:", error);
      return;
    }
    await showMessage(t("pitchGenerator.copied"));
  };
  const edit = (pitch: Pitch) => {
    const kind = PITCH_TYPES.find((entry) => entry.value === pitch.pitch_type);
    if (kind) setType(kind);
    setText(pitch.content);
  };
  const typeText = (next: string) => {
    if (typingAccepted(text, next, type.maximum)) setText(next);
  };
  return {
    pitches,
    type,
    setType,
    text,
    typeText,
    generating,
    generate,
    save,
    toggleFavorite,
    remove,
    copy,
    edit,
  };
}

function PitchCard(props: {
  pitch: Pitch;
  onStar: () => void;
  onCopy: () => void;
  onEdit: () => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation();
  const { pitch } = props;
  return (
    <li className="group rounded-md border bg-card p-3 text-sm" data-pitch-id={pitch.id}>
      <p className="whitespace-pre-wrap">{pitch.content}</p>
      <div className="mt-2 flex items-center gap-2 text-xs text-muted-foreground">
        <button
          type="button"
          aria-pressed={pitch.is_favorite}
          title={t(pitch.is_favorite ? "pitchGenerator.unfavorite" : "pitchGenerator.favorite")}
          aria-label={t(pitch.is_favorite ? "pitchGenerator.unfavorite" : "pitchGenerator.favorite")}
          onClick={props.onStar}
        >
          <Star
            className={`h-4 w-4 ${pitch.is_favorite ? "fill-amber-400 text-amber-500" : ""}`}
            aria-hidden
          />
        </button>
        <span>{t("pitchGenerator.chars", { count: pitch.character_count })}</span>
        <span className="ml-auto flex gap-2 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
          <button
            type="button"
            title={t("pitchGenerator.copy")}
            aria-label={t("pitchGenerator.copy")}
            onClick={props.onCopy}
          >
            <Copy className="h-4 w-4" aria-hidden />
          </button>
          <button type="button" onClick={props.onEdit}>
            {t("pitchGenerator.edit")}
          </button>
          <button
            type="button"
            title={t("pitchGenerator.delete")}
            aria-label={t("pitchGenerator.delete")}
            onClick={props.onDelete}
          >
            <Trash2 className="h-4 w-4" aria-hidden />
          </button>
        </span>
      </div>
    </li>
  );
}

export function PitchGenerator({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const pitches = usePitches(projectId);
  const { type, text } = pitches;
  const over = text.length > type.maximum;

  return (
    <div className="flex h-full" data-testid="pitch-generator">
      <aside className="flex w-80 shrink-0 flex-col border-r">
        <h2 className="border-b px-3 py-2 text-sm font-semibold">{t("pitchGenerator.savedPitches")}</h2>
        <div className="min-h-0 flex-1 space-y-4 overflow-y-auto p-3">
          {PITCH_TYPES.map((kind) => {
            const listed = pitchesOf(pitches.pitches, kind.value);
            return (
              <section key={kind.value} data-pitch-section={kind.value}>
                <h3 className="mb-1 text-xs font-semibold text-muted-foreground">
                  {kind.label.toUpperCase()}
                </h3>
                {listed.length === 0 ? (
                  <p className="text-xs text-muted-foreground">{t("pitchGenerator.noPitches")}</p>
                ) : (
                  <ul className="space-y-2">
                    {listed.map((pitch) => (
                      <PitchCard
                        key={pitch.id}
                        pitch={pitch}
                        onStar={() => void pitches.toggleFavorite(pitch)}
                        onCopy={() => void pitches.copy(pitch)}
                        onEdit={() => pitches.edit(pitch)}
                        onDelete={() => void pitches.remove(pitch)}
                      />
                    ))}
                  </ul>
                )}
              </section>
            );
          })}
        </div>
      </aside>

      <div className="min-w-0 flex-1 overflow-y-auto">
        <div className="mx-auto max-w-3xl space-y-4 p-6">
          <header className="flex flex-wrap items-center justify-between gap-3">
            <h2 className="text-2xl font-bold">{t("pitchGenerator.title")}</h2>
            <div className="flex gap-2">
              <BusyButton
                label={t("pitchGenerator.aiGenerate")}
                busyLabel={t("pitchGenerator.generating")}
                busy={pitches.generating}
                icon={Sparkles}
                demoId="pitch-generate"
                onClick={() => void pitches.generate()}
              />
              <BusyButton
                label={t("pitchGenerator.save")}
                busyLabel={t("pitchGenerator.save")}
                busy={false}
                disabled={text.trim() === ""}
                icon={Save}
                primary
                onClick={() => void pitches.save()}
              />
            </div>
          </header>

          <section className="space-y-2">
            <h3 className="text-sm font-medium">{t("pitchGenerator.pitchType")}</h3>
            <div className="grid grid-cols-3 gap-2">
              {PITCH_TYPES.map((kind) => (
                <button
                  key={kind.value}
                  type="button"
                  data-demo-id={`pitch-type-${kind.value}`}
                  aria-pressed={kind.value === type.value}
                  className={`rounded-md border p-3 text-left ${kind.value === type.value ? "border-primary bg-primary/10" : "hover:bg-accent"}`}
                  onClick={() => pitches.setType(kind)}
                >
                  <span className="block text-sm font-medium">{kind.label}</span>
                  <span className="block text-xs text-muted-foreground">{kind.description}</span>
                </button>
              ))}
            </div>
          </section>

          <section className="space-y-1">
            <label className="block space-y-1">
              <span className="text-sm font-medium">{t("pitchGenerator.content", { type: type.label })}</span>
              <textarea
                className={`${FIELD} min-h-40`}
                value={text}
                maxLength={type.maximum}
                placeholder={t("pitchGenerator.contentPlaceholder", { type: type.label.toLowerCase() })}
                data-demo-id="pitch-content"
                onChange={(event) => pitches.typeText(event.target.value)}
              />
            </label>
            <div className="flex justify-between text-xs text-muted-foreground">
              <span data-testid="pitch-length" data-over={over} className={over ? "text-red-600" : undefined}>
                {t("pitchGenerator.length", { length: text.length, maximum: type.maximum })}
              </span>
              <span>{t("pitchGenerator.words", { count: countWords(text) })}</span>
            </div>
          </section>

          <TipsBox
            title={t("pitchGenerator.tipsTitle")}
            tips={TIP_NUMBERS.map((number) => t(`pitchGenerator.${type.value}Tip${number}`))}
          />
          <section className="rounded-lg border bg-card p-4 text-sm">
            <h3 className="mb-2 font-semibold">{t("pitchGenerator.exampleTitle", { type: type.label })}</h3>
            <p className="italic">{t(`pitchGenerator.${type.value}Example`)}</p>
          </section>
        </div>
      </div>
    </div>
  );
}
