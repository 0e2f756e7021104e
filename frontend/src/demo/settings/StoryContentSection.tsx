// SPDX-License-Identifier: MIT
// The demo novel: a summary, or its JSON in an editor that saves only a parsable story.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { useDemoStore } from "@/demo/demoStore";
import { useDemoStory } from "@/demo/story";

import { SettingsSection } from "@/settings/SettingRows";
import { parseStoryContent } from "./storyContentJson";

function SummaryLine({ label, value }: { label: string; value: string }) {
  return (
    <div>
      <span className="font-medium">{label}</span> {value}
    </div>
  );
}

function StorySummary() {
  const { t, i18n } = useTranslation();
  const story = useDemoStory();
  const words = new Intl.NumberFormat(i18n.language).format(story.targetWordCount);
  return (
    <div className="space-y-1 text-sm" data-demo-story-summary="">
      <SummaryLine label={t("demoSettings.summaryTitle")} value={story.title} />
      <SummaryLine
        label={t("demoSettings.summaryGenre")}
        value={story.subGenre ? `${story.genre} / ${story.subGenre}` : story.genre}
      />
      <SummaryLine
        label={t("demoSettings.summaryTarget")}
        value={t("demoSettings.summaryWords", { words })}
      />
      <SummaryLine
        label={t("demoSettings.summaryCharacters")}
        value={story.characters.map((entry) => entry.name).join(", ")}
      />
      <SummaryLine
        label={t("demoSettings.summaryLocations")}
        value={story.locations.map((entry) => entry.name).join(", ")}
      />
      <SummaryLine label={t("demoSettings.summaryChapters")} value={String(story.chapters.length)} />
      <SummaryLine
        label={t("demoSettings.summaryScaffold")}
        value={t("demoSettings.summaryExchanges", { count: story.scaffoldChat.length })}
      />
    </div>
  );
}

export function StoryContentSection() {
  const { t } = useTranslation();
  const story = useDemoStory();
  const setStoryContent = useDemoStore((state) => state.setStoryContent);
  const resetStoryContent = useDemoStore((state) => state.resetStoryContent);
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);

  const startEditing = () => {
    setText(JSON.stringify(story, null, 2));
    setError(null);
    setEditing(true);
  };
  const save = () => {
    const parsed = parseStoryContent(text);
    if ("error" in parsed) {
      setError(parsed.error);
      return;
    }
    setStoryContent(parsed.story);
    setError(null);
    setEditing(false);
  };

  return (
    <SettingsSection title={t("demoSettings.storyContentTitle")}>
      <p className="text-sm text-muted-foreground">{t("demoSettings.storyContentIntro")}</p>
      <div className="flex gap-2">
        <button type="button" className="rounded border px-2 py-1 text-sm" onClick={resetStoryContent}>
          {t("demoSettings.reset")}
        </button>
        <button
          type="button"
          className="rounded border px-2 py-1 text-sm"
          onClick={editing ? save : startEditing}
        >
          {editing ? t("demoSettings.save") : t("demoSettings.editJson")}
        </button>
      </div>
      {editing ? (
        <textarea
          className="h-64 w-full rounded border p-2 font-mono text-xs"
          spellCheck={false}
          aria-label={t("demoSettings.storyContentTitle")}
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
      ) : (
        <StorySummary />
      )}
      {error && (
        <p className="text-sm text-red-500" role="alert">
          {error}
        </p>
      )}
    </SettingsSection>
  );
}
