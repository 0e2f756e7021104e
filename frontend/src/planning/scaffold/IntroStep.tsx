// SPDX-License-Identifier: MIT
// The dialog's first step: the welcome, the quick and advanced settings, and the way into a new scaffold
// or the history.

import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";

import { demoRunning } from "@/scripted/scriptedAnswers";
import { useProjectStore } from "@/stores/projectStore";

import type { NamingStyle, StructureType } from "./scaffoldModel";
import type { ScaffoldStore } from "./scaffoldStore";

const field = "w-full rounded-md border bg-background px-3 py-2 text-sm";

export function IntroStep({ store }: { store: ScaffoldStore }) {
  const { t } = useTranslation();
  const settings = useStore(store, (state) => state.settings);
  const sessionCount = useStore(store, (state) => state.sessions.length);
  const chapterCount = useProjectStore((state) => state.chapters.length);
  // A running demo types into the advanced fields, so they start shown.
  const [advanced, setAdvanced] = useState(demoRunning);
  const { setSettings } = store.getState();

  return (
    <div className="min-h-0 flex-1 overflow-y-auto p-6">
      <div className="mx-auto flex max-w-2xl flex-col gap-5">
        <div className="text-center">
          <h3 className="text-xl font-semibold">{t("magicScaffold.welcome")}</h3>
          <p className="text-sm text-muted-foreground">{t("magicScaffold.welcomeText")}</p>
        </div>
        {chapterCount > 0 && (
          <div className="rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-800">
            <p className="font-medium">{t("magicScaffold.existingDetected")}</p>
            <p>{t("magicScaffold.existingDetectedText", { count: chapterCount })}</p>
          </div>
        )}
        <section className="flex flex-col gap-3 rounded-lg border p-4">
          <h4 className="font-medium">{t("magicScaffold.quickSettings")}</h4>
          <label className="flex flex-col gap-1 text-sm">
            {t("magicScaffold.structureType")}
            <select
              className={field}
              value={settings.structureType}
              onChange={(event) => setSettings({ structureType: event.target.value as StructureType })}
            >
              <option value="chapters">{t("magicScaffold.chaptersOnly")}</option>
              <option value="chapters-and-scenes">{t("magicScaffold.chaptersWithScenes")}</option>
            </select>
          </label>
          <label className="flex flex-col gap-1 text-sm">
            {t("magicScaffold.chapterNaming")}
            <select
              className={field}
              value={settings.namingStyle}
              onChange={(event) => setSettings({ namingStyle: event.target.value as NamingStyle })}
            >
              <option value="named">{t("magicScaffold.namedChapters")}</option>
              <option value="numbered">{t("magicScaffold.numberedChapters")}</option>
            </select>
          </label>
          <button
            type="button"
            className="self-start text-sm text-purple-700 hover:underline"
            onClick={() => setAdvanced(!advanced)}
          >
            {advanced ? t("magicScaffold.hideAdvanced") : t("magicScaffold.showAdvanced")}
          </button>
          {advanced && (
            <>
              <label className="flex flex-col gap-1 text-sm">
                {t("magicScaffold.targetWordCount")}
                <input
                  type="number"
                  min={0}
                  data-demo-id="scaffold-wordcount"
                  className={field}
                  placeholder={t("magicScaffold.targetPlaceholder")}
                  value={settings.targetWordCount ?? ""}
                  onChange={(event) => {
                    const target = Number.parseInt(event.target.value, 10);
                    setSettings({
                      targetWordCount: Number.isFinite(target) && target > 0 ? target : undefined,
                    });
                  }}
                />
              </label>
              <label className="flex flex-col gap-1 text-sm">
                {t("magicScaffold.genre")}
                <input
                  type="text"
                  data-demo-id="scaffold-genre"
                  className={field}
                  placeholder={t("magicScaffold.genrePlaceholder")}
                  value={settings.genre ?? ""}
                  onChange={(event) => setSettings({ genre: event.target.value || undefined })}
                />
              </label>
            </>
          )}
        </section>
        <div className="flex flex-col items-center gap-2">
          <button
            type="button"
            data-demo-id="scaffold-start-chat"
            className="rounded-lg bg-purple-600 px-6 py-2.5 font-medium text-white hover:bg-purple-700"
            onClick={() => store.getState().start()}
          >
            {t("magicScaffold.startNew")}
          </button>
          {sessionCount > 0 && (
            <button
              type="button"
              className="text-sm text-muted-foreground hover:underline"
              onClick={() => store.getState().setStep("history")}
            >
              {t("magicScaffold.viewHistory", { count: sessionCount })}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
