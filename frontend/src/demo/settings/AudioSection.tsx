// SPDX-License-Identifier: MIT
// Narration voice and background music of the demo recordings.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { fetchVoices, type Voice } from "@/publishing/audio/narrationService";
import { useDemoStore } from "@/demo/demoStore";

import { SettingsSection, SwitchRow } from "@/settings/SettingRows";
import { generateMusic } from "./demoService";

export const DEFAULT_MUSIC_PROMPT =
  "Upbeat, inspiring instrumental with piano and light strings, brimming with creative possibilities, moderate tempo, suitable for software demo background";

function NarrationControls() {
  const { t } = useTranslation();
  const enabled = useDemoStore((state) => state.narrationEnabled);
  const voiceId = useDemoStore((state) => state.narrationVoiceId);
  const setEnabled = useDemoStore((state) => state.setNarrationEnabled);
  const setVoiceId = useDemoStore((state) => state.setNarrationVoiceId);
  const [voices, setVoices] = useState<Voice[]>([]);
  const [loading, setLoading] = useState(false);

  const toggle = (on: boolean) => {
    setEnabled(on);
    if (!on || voices.length > 0 || loading) return;
    setLoading(true);
    fetchVoices()
      .then(setVoices)
      .catch((error: unknown) => console.warn("[Demo] Voices failed:", error))
      .finally(() => setLoading(false));
  };

  return (
    <>
      <SwitchRow label={t("demoSettings.enableNarration")} hint="" checked={enabled} onChange={toggle} />
      {enabled && (
        <label className="flex items-center gap-3 text-sm">
          <span>{t("demoSettings.voice")}</span>
          {loading ? (
            <span>{t("demoSettings.loadingVoices")}</span>
          ) : (
            <select
              className="flex-1 rounded border p-1"
              aria-label={t("demoSettings.voice")}
              value={voiceId ?? ""}
              onChange={(event) => setVoiceId(event.target.value || null)}
            >
              <option value="">{t("demoSettings.selectVoice")}</option>
              {voices.map((voice) => (
                <option key={voice.id} value={voice.id}>
                  {voice.provider
                    ? t("demoSettings.voiceOption", { name: voice.name, provider: voice.provider })
                    : voice.name}
                </option>
              ))}
            </select>
          )}
        </label>
      )}
    </>
  );
}

function MusicControls() {
  const { t } = useTranslation();
  const enabled = useDemoStore((state) => state.musicEnabled);
  const trackUrl = useDemoStore((state) => state.musicTrackUrl);
  const setEnabled = useDemoStore((state) => state.setMusicEnabled);
  const setTrackUrl = useDemoStore((state) => state.setMusicTrackUrl);
  const [prompt, setPrompt] = useState(DEFAULT_MUSIC_PROMPT);
  const [generating, setGenerating] = useState(false);

  const generate = async () => {
    setGenerating(true);
    try {
      const url = await generateMusic(prompt);
      if (url) setTrackUrl(url);
    } catch (error) {
      console.warn("[Demo] Music generation failed:", error);
    } finally {
      setGenerating(false);
    }
  };

  return (
    <>
      <SwitchRow label={t("demoSettings.backgroundMusic")} hint="" checked={enabled} onChange={setEnabled} />
      {enabled && trackUrl && (
        <div className="flex items-center gap-2">
          <audio controls src={trackUrl} className="flex-1" />
          <button
            type="button"
            className="rounded border px-2 py-1 text-sm"
            onClick={() => setTrackUrl(null)}
          >
            {t("demoSettings.removeTrack")}
          </button>
        </div>
      )}
      {enabled && !trackUrl && (
        <div className="space-y-2 text-sm">
          <textarea
            className="w-full rounded border p-2"
            aria-label={t("demoSettings.musicPromptPlaceholder")}
            placeholder={t("demoSettings.musicPromptPlaceholder")}
            value={prompt}
            onChange={(event) => setPrompt(event.target.value)}
          />
          <button
            type="button"
            className="rounded border px-2 py-1"
            disabled={generating}
            onClick={() => void generate()}
          >
            {generating ? t("demoSettings.generating") : t("demoSettings.generateTrack")}
          </button>
          <label className="flex items-center gap-2">
            <span>{t("demoSettings.pasteUrl")}</span>
            <input
              type="url"
              className="flex-1 rounded border p-1"
              placeholder={t("demoSettings.urlPlaceholder")}
              onChange={(event) => {
                const url = event.target.value.trim();
                if (url) setTrackUrl(url);
              }}
            />
          </label>
        </div>
      )}
    </>
  );
}

export function AudioSection() {
  const { t } = useTranslation();
  return (
    <SettingsSection title={t("demoSettings.audioTitle")}>
      <p className="text-sm text-muted-foreground">{t("demoSettings.audioIntro")}</p>
      <NarrationControls />
      <MusicControls />
    </SettingsSection>
  );
}
