// SPDX-License-Identifier: MIT
// The versions panel's saved versions: the form that takes one, and the list with its ticks and actions.

import { GitCompare, RotateCcw, Trash2 } from "lucide-react";
import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";

import type { VersionSummary } from "@/api/records";

import { groupedNumber, versionDate } from "./versionFormat";

interface SavedVersionsTabProps {
  versions: VersionSummary[];
  latestId: string | null;
  loading: boolean;
  creating: boolean;
  description: string;
  author: string;
  ticked: string[];
  /** The description field is focused with its text selected when the tab appears. */
  selectDescription: boolean;
  onDescription: (text: string) => void;
  onAuthor: (text: string) => void;
  onCreate: () => void;
  onTick: (id: string) => void;
  onCompareTicked: () => void;
  onCompareWithCurrent: (version: VersionSummary) => void;
  onRestore: (version: VersionSummary) => void;
  onDelete: (version: VersionSummary) => void;
}

const FIELD = "w-full rounded-md border bg-background px-3 py-1.5 text-sm";
const ICON_BUTTON = "rounded-md p-1.5 hover:bg-accent";

function CreateForm(props: SavedVersionsTabProps) {
  const { t } = useTranslation();
  const descriptionRef = useRef<HTMLInputElement>(null);
  const selectDescription = props.selectDescription;
  useEffect(() => {
    if (!selectDescription) return;
    descriptionRef.current?.focus();
    descriptionRef.current?.select();
  }, [selectDescription]);
  return (
    <div className="space-y-2 rounded-md border p-3">
      <h3 className="font-semibold">{t("versionControl.createNew")}</h3>
      <label className="block text-sm">
        {t("versionControl.description")}
        <input
          ref={descriptionRef}
          className={FIELD}
          value={props.description}
          placeholder={t("versionControl.descriptionPlaceholder")}
          onChange={(event) => props.onDescription(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") props.onCreate();
          }}
        />
      </label>
      <label className="block text-sm">
        {t("versionControl.author")}
        <input
          className={FIELD}
          value={props.author}
          placeholder={t("versionControl.authorPlaceholder")}
          onChange={(event) => props.onAuthor(event.target.value)}
        />
      </label>
      <button
        type="button"
        className="rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground disabled:opacity-50"
        disabled={props.creating || props.description.trim() === ""}
        onClick={props.onCreate}
      >
        {t(props.creating ? "versionControl.creating" : "versionControl.saveVersion")}
      </button>
    </div>
  );
}

function VersionRow({ version, props }: { version: VersionSummary; props: SavedVersionsTabProps }) {
  const { t, i18n } = useTranslation();
  const number = { number: version.version_number };
  return (
    <li data-version-number={version.version_number} className="flex items-start gap-3 rounded-md border p-3">
      <input
        type="checkbox"
        className="mt-1"
        title={t("versionControl.selectForComparison")}
        aria-label={t("versionControl.selectForComparison")}
        checked={props.ticked.includes(version.id)}
        onChange={() => props.onTick(version.id)}
      />
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2 font-medium">
          {t("versionControl.versionNumber", number)}
          {version.id === props.latestId && (
            <span className="rounded bg-green-100 px-1.5 text-xs text-green-800">
              {t("versionControl.latest")}
            </span>
          )}
        </div>
        <div className="text-sm">{version.description}</div>
        <div className="text-xs text-muted-foreground">
          {version.author} · {versionDate(version.created_at)}
        </div>
        <div className="text-xs text-muted-foreground">
          {t("versionControl.chaptersAndWords", {
            chapters: groupedNumber(version.total_chapters, i18n.language),
            words: groupedNumber(version.total_words, i18n.language),
          })}
        </div>
      </div>
      <div className="flex shrink-0 gap-1">
        {(
          [
            ["versionControl.compareWithCurrent", GitCompare, props.onCompareWithCurrent],
            ["versionControl.restoreVersion", RotateCcw, props.onRestore],
            ["versionControl.deleteVersion", Trash2, props.onDelete],
          ] as const
        ).map(([key, Icon, action]) => (
          <button
            key={key}
            type="button"
            title={t(key)}
            aria-label={t(key)}
            className={ICON_BUTTON}
            onClick={() => action(version)}
          >
            <Icon className="h-4 w-4" aria-hidden />
          </button>
        ))}
      </div>
    </li>
  );
}

export function SavedVersionsTab(props: SavedVersionsTabProps) {
  const { t } = useTranslation();
  let list;
  if (props.loading) {
    list = (
      <p className="py-6 text-center text-sm text-muted-foreground">{t("versionControl.loadingVersions")}</p>
    );
  } else if (props.versions.length === 0) {
    list = <p className="py-6 text-center text-sm text-muted-foreground">{t("versionControl.noVersions")}</p>;
  } else {
    list = (
      <ul className="space-y-2">
        {props.versions.map((version) => (
          <VersionRow key={version.id} version={version} props={props} />
        ))}
      </ul>
    );
  }
  return (
    <div className="space-y-3">
      <CreateForm {...props} />
      <div className="flex items-center justify-between">
        <div>
          <h3 className="font-semibold">{t("versionControl.history")}</h3>
          <span className="text-xs text-muted-foreground">
            {t("versionControl.versionCount", { count: props.versions.length })}
          </span>
        </div>
        <button
          type="button"
          title={t("versionControl.compareHint")}
          className="flex items-center gap-1 rounded-md border px-2 py-1 text-sm hover:bg-accent disabled:opacity-50"
          disabled={props.ticked.length !== 2}
          onClick={props.onCompareTicked}
        >
          <GitCompare className="h-4 w-4" aria-hidden />
          {t("versionControl.compare")}
        </button>
      </div>
      {list}
    </div>
  );
}
