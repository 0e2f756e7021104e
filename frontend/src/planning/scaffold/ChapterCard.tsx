// SPDX-License-Identifier: MIT
// One outline chapter in the review: read as a card, or with every item editable in place.

import { Plus, X } from "lucide-react";
import { useTranslation } from "react-i18next";

import {
  createdChapterTitle,
  type NamingStyle,
  type ProposalChapter,
  type ProposalScene,
} from "./scaffoldModel";

interface ChapterCardProps {
  chapter: ProposalChapter;
  naming: NamingStyle;
  editing: boolean;
  onChange: (chapter: ProposalChapter) => void;
}

const field = "rounded border bg-background px-2 py-1 text-sm";
const input = `${field} w-full`;

/** A typed count; anything that is not a whole number counts as 0. */
export function wordCountInput(value: string): number {
  const parsed = Number.parseInt(value, 10);
  return Number.isFinite(parsed) ? parsed : 0;
}

const NEW_SCENE_WORDS = 1000;

const newScene = (title: string): ProposalScene => ({
  title,
  summary: "",
  suggestedWordCount: NEW_SCENE_WORDS,
  purpose: "",
});

function RemoveButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      className="rounded p-1 hover:bg-accent"
      onClick={onClick}
    >
      <X className="h-3.5 w-3.5" aria-hidden />
    </button>
  );
}

interface TextListProps {
  heading: string;
  items: string[];
  editing: boolean;
  addLabel: string;
  newItem: string;
  onChange: (items: string[]) => void;
}

function TextList({ heading, items, editing, addLabel, newItem, onChange }: TextListProps) {
  const { t } = useTranslation();
  if (!editing && items.length === 0) return null;
  return (
    <div className="mt-2">
      <p className="text-xs font-semibold">{heading}</p>
      <ul className="ml-4 list-disc text-sm">
        {items.map((item, index) =>
          editing ? (
            <li key={index} className="flex items-center gap-1">
              <input
                className={input}
                value={item}
                onChange={(event) =>
                  onChange(items.map((old, at) => (at === index ? event.target.value : old)))
                }
              />
              <RemoveButton
                label={t("magicScaffold.remove")}
                onClick={() => onChange(items.filter((_, at) => at !== index))}
              />
            </li>
          ) : (
            <li key={index}>{item}</li>
          ),
        )}
      </ul>
      {editing && (
        <button
          type="button"
          className="mt-1 flex items-center gap-1 text-xs text-purple-700"
          onClick={() => onChange([...items, newItem])}
        >
          <Plus className="h-3 w-3" aria-hidden />
          {addLabel}
        </button>
      )}
    </div>
  );
}

function SceneItem({
  scene,
  editing,
  onChange,
  onRemove,
}: {
  scene: ProposalScene;
  editing: boolean;
  onChange: (scene: ProposalScene) => void;
  onRemove: () => void;
}) {
  const { t } = useTranslation();
  if (!editing) {
    return (
      <li className="rounded border p-2 text-sm">
        <p className="flex justify-between font-medium">
          <span>{scene.title}</span>
          <span className="text-xs text-muted-foreground">
            {t("magicScaffold.sceneWords", { count: scene.suggestedWordCount })}
          </span>
        </p>
        <p>{scene.summary}</p>
        {scene.purpose && (
          <p className="text-xs text-muted-foreground">
            {t("magicScaffold.purpose")}
            {scene.purpose}
          </p>
        )}
      </li>
    );
  }
  return (
    <li className="flex flex-col gap-1 rounded border p-2" data-scene-editor>
      <div className="flex items-center gap-1">
        <input
          className={input}
          aria-label={t("magicScaffold.sceneTitle")}
          value={scene.title}
          onChange={(event) => onChange({ ...scene, title: event.target.value })}
        />
        <input
          className={`${field} w-24`}
          aria-label={t("magicScaffold.sceneWordCount")}
          inputMode="numeric"
          value={scene.suggestedWordCount}
          onChange={(event) => onChange({ ...scene, suggestedWordCount: wordCountInput(event.target.value) })}
        />
        <RemoveButton label={t("magicScaffold.removeScene")} onClick={onRemove} />
      </div>
      <textarea
        className={input}
        placeholder={t("magicScaffold.sceneSummaryPlaceholder")}
        value={scene.summary}
        onChange={(event) => onChange({ ...scene, summary: event.target.value })}
      />
      <input
        className={input}
        placeholder={t("magicScaffold.purposePlaceholder")}
        value={scene.purpose}
        onChange={(event) => onChange({ ...scene, purpose: event.target.value })}
      />
    </li>
  );
}

export function ChapterCard({ chapter, naming, editing, onChange }: ChapterCardProps) {
  const { t } = useTranslation();
  const change = (fields: Partial<ProposalChapter>) => onChange({ ...chapter, ...fields });
  const scenes = chapter.scenes;
  return (
    <li className="rounded-lg border p-4" data-scaffold-chapter={chapter.order}>
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0 flex-1">
          {editing && naming === "named" ? (
            <input
              className={`${input} font-semibold`}
              aria-label={t("magicScaffold.chapterTitle")}
              value={chapter.title}
              onChange={(event) => change({ title: event.target.value })}
            />
          ) : (
            <h4 className="font-semibold" data-chapter-card-title>
              {createdChapterTitle(chapter, naming)}
            </h4>
          )}
          {editing ? (
            <label className="mt-1 flex items-center gap-2 text-xs">
              {t("magicScaffold.target")}
              <input
                className={`${field} w-28`}
                aria-label={t("magicScaffold.targetWords")}
                inputMode="numeric"
                value={chapter.suggestedWordCount}
                onChange={(event) => change({ suggestedWordCount: wordCountInput(event.target.value) })}
              />
            </label>
          ) : (
            <p className="text-xs text-muted-foreground">
              {t("magicScaffold.targetLine", { count: chapter.suggestedWordCount })}
            </p>
          )}
          {editing ? (
            <input
              className={`${input} mt-1`}
              placeholder={t("magicScaffold.rolePlaceholder")}
              value={chapter.structuralRole}
              onChange={(event) => change({ structuralRole: event.target.value })}
            />
          ) : (
            chapter.structuralRole && <p className="text-xs text-purple-700">{chapter.structuralRole}</p>
          )}
        </div>
        <span className="text-xs text-muted-foreground">#{chapter.order}</span>
      </div>
      {editing ? (
        <textarea
          className={`${input} mt-2`}
          aria-label={t("magicScaffold.summary")}
          value={chapter.summary}
          onChange={(event) => change({ summary: event.target.value })}
        />
      ) : (
        <p className="mt-2 text-sm">{chapter.summary}</p>
      )}
      <TextList
        heading={t("magicScaffold.keyBeats")}
        items={chapter.keyBeats}
        editing={editing}
        addLabel={t("magicScaffold.addBeat")}
        newItem={t("magicScaffold.newBeat")}
        onChange={(keyBeats) => change({ keyBeats })}
      />
      <TextList
        heading={t("magicScaffold.goals")}
        items={chapter.goals}
        editing={editing}
        addLabel={t("magicScaffold.addGoal")}
        newItem={t("magicScaffold.newGoal")}
        onChange={(goals) => change({ goals })}
      />
      {(editing || scenes.length > 0) && (
        <div className="mt-2">
          <p className="text-xs font-semibold">{t("magicScaffold.scenes")}</p>
          <ul className="mt-1 flex flex-col gap-2">
            {scenes.map((scene, index) => (
              <SceneItem
                key={index}
                scene={scene}
                editing={editing}
                onChange={(changed) =>
                  change({ scenes: scenes.map((old, at) => (at === index ? changed : old)) })
                }
                onRemove={() => change({ scenes: scenes.filter((_, at) => at !== index) })}
              />
            ))}
          </ul>
          {editing && (
            <button
              type="button"
              className="mt-1 flex items-center gap-1 text-xs text-purple-700"
              onClick={() => change({ scenes: [...scenes, newScene(t("magicScaffold.newScene"))] })}
            >
              <Plus className="h-3 w-3" aria-hidden />
              {t("magicScaffold.addScene")}
            </button>
          )}
        </div>
      )}
    </li>
  );
}
