// SPDX-License-Identifier: MIT
// The marketing tempo: faster typing, shorter waits and scrolls for snappy recordings.

import { useTranslation } from "react-i18next";

import { type MarketingTempo, useDemoStore } from "@/demo/demoStore";

import { SettingsSection, SwitchRow } from "@/settings/SettingRows";
import { pauseSeconds, percent, typingSeconds } from "./tempoLines";

interface SliderProps {
  label: string;
  shown: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
}

export function Slider({ label, shown, value, min, max, step, onChange }: SliderProps) {
  return (
    <label className="flex items-center gap-3 text-sm">
      <span className="w-32">{label}</span>
      <input
        type="range"
        className="flex-1"
        aria-label={label}
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
      <span className="w-16 text-right">{shown}</span>
    </label>
  );
}

type TempoNumber = Exclude<keyof MarketingTempo, "enabled">;

export function TempoSection() {
  const { t } = useTranslation();
  const tempo = useDemoStore((state) => state.marketingTempo);
  const setTempo = useDemoStore((state) => state.setMarketingTempo);
  const slider = (key: TempoNumber, label: string, shown: string, min: number, max: number, step: number) => (
    <Slider
      label={label}
      shown={shown}
      value={tempo[key]}
      min={min}
      max={max}
      step={step}
      onChange={(value) => setTempo({ [key]: value })}
    />
  );
  return (
    <SettingsSection title={t("demoSettings.tempoTitle")}>
      <SwitchRow
        label={t("demoSettings.enableTempo")}
        hint={t("demoSettings.tempoIntro")}
        checked={tempo.enabled}
        onChange={(enabled) => setTempo({ enabled })}
      />
      {tempo.enabled && (
        <div className="space-y-2">
          {slider(
            "typingSpeedMultiplier",
            t("demoSettings.typingSpeed"),
            t("demoSettings.multiplier", { value: tempo.typingSpeedMultiplier }),
            1,
            20,
            1,
          )}
          {slider(
            "waitMultiplier",
            t("demoSettings.waitDuration"),
            t("demoSettings.percent", { value: percent(tempo.waitMultiplier) }),
            0.1,
            1,
            0.05,
          )}
          {slider(
            "scrollSpeedMultiplier",
            t("demoSettings.scrollSpeed"),
            t("demoSettings.multiplier", { value: tempo.scrollSpeedMultiplier }),
            1,
            10,
            1,
          )}
          {slider(
            "annotationMinMs",
            t("demoSettings.minAnnotation"),
            t("demoSettings.milliseconds", { value: tempo.annotationMinMs }),
            500,
            5000,
            250,
          )}
          <p className="text-xs text-muted-foreground" data-tempo-line="typing">
            {t("demoSettings.typingExplained", {
              speed: tempo.typingSpeedMultiplier,
              seconds: typingSeconds(tempo.typingSpeedMultiplier),
            })}
          </p>
          <p className="text-xs text-muted-foreground" data-tempo-line="wait">
            {t("demoSettings.waitExplained", {
              percent: percent(tempo.waitMultiplier),
              seconds: pauseSeconds(tempo.waitMultiplier),
            })}
          </p>
        </div>
      )}
    </SettingsSection>
  );
}
