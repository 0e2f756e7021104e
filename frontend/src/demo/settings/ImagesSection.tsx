// SPDX-License-Identifier: MIT
// Pre-generating the demo novel's pictures before recording.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { useDemoStore } from "@/demo/demoStore";
import { currentStory, useDemoStory } from "@/demo/story";

import { SettingsSection } from "@/settings/SettingRows";
import { generateMissingImages, pendingImages } from "./storyImages";

export function ImagesSection() {
  const { t } = useTranslation();
  const story = useDemoStory();
  const [generating, setGenerating] = useState(false);
  const [status, setStatus] = useState<string | null>(null);
  const pending = pendingImages(story).length;

  const generate = async () => {
    setGenerating(true);
    setStatus(t("demoSettings.imagesStarting"));
    try {
      const result = await generateMissingImages(currentStory(), setStatus);
      useDemoStore.getState().setStoryContent(result.story);
      setStatus(t("demoSettings.imagesDone", { count: result.generated }));
    } finally {
      setGenerating(false);
    }
  };

  return (
    <SettingsSection title={t("demoSettings.imagesTitle")}>
      <p className="text-sm text-muted-foreground">
        {t("demoSettings.imagesIntro")} {pending > 0 && t("demoSettings.imagesPending", { count: pending })}
      </p>
      <button
        type="button"
        className="rounded border px-2 py-1 text-sm"
        disabled={generating || pending === 0}
        onClick={() => void generate()}
      >
        {generating ? t("demoSettings.generating") : t("demoSettings.generateImages", { count: pending })}
      </button>
      {status && <p className="text-sm">{status}</p>}
    </SettingsSection>
  );
}
