// SPDX-License-Identifier: MIT
// The search tab: a plain-text search over the chapter files that runs 300 ms after the last change.

import { Search, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { useProjectStore } from "@/stores/projectStore";

import { searchChapters, type SearchResult } from "./manuscriptSearch";

export const SEARCH_DELAY_MS = 300;

export interface ManuscriptSearch {
  text: string;
  caseSensitive: boolean;
  results: SearchResult[];
  searching: boolean;
  setText: (text: string) => void;
  setCaseSensitive: (on: boolean) => void;
}

/** The search state; the sidebar holds it so that it outlives a switch of tabs. */
export function useManuscriptSearch(): ManuscriptSearch {
  const [text, setTextState] = useState("");
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [results, setResults] = useState<SearchResult[]>([]);
  const [searching, setSearching] = useState(false);
  const latestRun = useRef(0);

  const setText = (value: string) => {
    setTextState(value);
    if (value.trim() === "") {
      latestRun.current += 1;
      setResults([]);
      setSearching(false);
    }
  };

  useEffect(() => {
    if (text.trim() === "") return;
    const timer = window.setTimeout(() => {
      const run = ++latestRun.current;
      const { currentProject: project, chapters } = useProjectStore.getState();
      if (!project) return;
      setSearching(true);
      searchChapters(
        chapters,
        (chapter) => CommandApi.readChapterContent(project.path, chapter.file_path),
        text,
        caseSensitive,
      )
        .then((found) => {
          if (run === latestRun.current) setResults(found);
        })
        .catch((error: unknown) => console.error("Search failed:", error))
        .finally(() => {
          if (run === latestRun.current) setSearching(false);
        });
    }, SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [text, caseSensitive]);

  return { text, caseSensitive, results, searching, setText, setCaseSensitive };
}

export function SearchPanel({ search }: { search: ManuscriptSearch }) {
  const { t } = useTranslation();
  const { text, results } = search;

  let body;
  if (search.searching) {
    body = <p className="p-4 text-sm text-muted-foreground">{t("sidebar.searching")}</p>;
  } else if (text.trim() === "") {
    body = (
      <div className="flex flex-col items-center gap-2 p-6 text-center text-sm text-muted-foreground">
        <Search className="h-8 w-8" aria-hidden />
        {t("sidebar.searchHint")}
      </div>
    );
  } else if (results.length === 0) {
    body = <p className="p-4 text-sm text-muted-foreground">{t("sidebar.noResults")}</p>;
  } else {
    body = (
      <ul className="flex flex-col gap-2 p-2">
        {results.map((result, index) => (
          <li key={`${result.chapterId}-${index}`}>
            <button
              type="button"
              className="w-full rounded-md border p-2 text-left text-xs hover:bg-accent"
              onClick={() =>
                void useProjectStore
                  .getState()
                  .setActiveChapter(result.chapterId)
                  .catch((error: unknown) => console.error("Chapter action failed:", error))
              }
            >
              <div className="mb-1 font-semibold">{result.chapterTitle}</div>
              <div className="break-words text-muted-foreground">
                {result.before}
                <mark className="rounded bg-yellow-300/70 px-0.5 text-foreground">{result.match}</mark>
                {result.after}
              </div>
            </button>
          </li>
        ))}
      </ul>
    );
  }

  return (
    <div className="flex h-full flex-col" data-testid="search-panel">
      <div className="border-b px-3 py-2">
        <h2 className="text-sm font-semibold">{t("sidebar.searchManuscript")}</h2>
        <div className="relative mt-2">
          <input
            className="w-full rounded-md border bg-background py-1 pl-2 pr-7 text-sm"
            placeholder={t("sidebar.searchPlaceholder")}
            value={text}
            onChange={(event) => search.setText(event.target.value)}
          />
          {text !== "" && (
            <button
              type="button"
              title={t("sidebar.clearSearch")}
              aria-label={t("sidebar.clearSearch")}
              className="absolute right-1 top-1/2 -translate-y-1/2 rounded p-0.5 hover:bg-accent"
              onClick={() => search.setText("")}
            >
              <X className="h-3.5 w-3.5" aria-hidden />
            </button>
          )}
        </div>
        <div className="mt-2 flex items-center justify-between text-xs">
          <label className="flex items-center gap-1.5">
            <input
              type="checkbox"
              checked={search.caseSensitive}
              onChange={(event) => search.setCaseSensitive(event.target.checked)}
            />
            {t("sidebar.caseSensitive")}
          </label>
          {results.length > 0 && (
            <span className="text-muted-foreground">
              {t("sidebar.resultCount", { count: results.length })}
            </span>
          )}
        </div>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">{body}</div>
    </div>
  );
}
