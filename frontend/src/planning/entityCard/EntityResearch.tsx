// SPDX-License-Identifier: MIT
// The entity card's folded research section: a web search about the entity, its results as links that
// open in the system's browser.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { dialog, opener } from "@/bridge";

import { costText, researchLink } from "./entityCardModel";
import { research, serviceFailureText, type ResearchResult } from "./entityCardService";

export function EntityResearch({ name, showCost }: { name: string; showCost: boolean }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [searching, setSearching] = useState(false);
  const [found, setFound] = useState<{ results: ResearchResult[]; cost: number } | null>(null);

  const search = async () => {
    if (query.trim() === "") return;
    setSearching(true);
    try {
      setFound(await research(query));
    } catch (failure) {
      await dialog.message(serviceFailureText(failure));
    } finally {
      setSearching(false);
    }
  };

  return (
    <section data-testid="entity-research" className="space-y-2 border-t pt-2">
      <button
        type="button"
        className="flex w-full justify-between text-sm font-semibold"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {t("entityCard.research")}
        <span className="text-xs font-normal text-muted-foreground">
          {open ? t("entityCard.hide") : t("entityCard.expand")}
        </span>
      </button>
      {open && (
        <>
          <form
            className="flex gap-2"
            onSubmit={(event) => {
              event.preventDefault();
              void search();
            }}
          >
            <input
              className="flex-1 rounded border px-2 py-1 text-sm"
              value={query}
              placeholder={t("entityCard.researchPlaceholder", { name })}
              onChange={(event) => setQuery(event.target.value)}
            />
            <button type="submit" className="rounded border px-2 py-1 text-sm" disabled={searching}>
              {searching ? t("entityCard.searching") : t("entityCard.search")}
            </button>
          </form>
          {found && showCost && (
            <p className="text-xs text-muted-foreground">
              {t("entityCard.searchCost", { cost: costText(found.cost) })}
            </p>
          )}
          {found && found.results.length === 0 && (
            <p className="text-sm text-muted-foreground">{t("entityCard.noResults")}</p>
          )}
          <ul className="space-y-2" data-testid="research-results">
            {found?.results.map((result, index) => (
              <ResultEntry key={index} result={result} />
            ))}
          </ul>
        </>
      )}
    </section>
  );
}

function ResultEntry({ result }: { result: ResearchResult }) {
  // Only http and https addresses become links; the system's browser opens them, never this page.
  const link = researchLink(result.url);
  return (
    <li className="text-sm">
      {link ? (
        <a
          href={link}
          className="font-medium text-primary underline"
          onClick={(event) => {
            event.preventDefault();
            void opener.openUrl(link);
          }}
        >
          {result.title || link}
        </a>
      ) : (
        <span className="font-medium">{result.title}</span>
      )}
      <p className="text-muted-foreground">{result.content}</p>
    </li>
  );
}
