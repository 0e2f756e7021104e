// SPDX-License-Identifier: MIT
// The report's style tab: one box per style metric with its value, what it means, its most frequent words
// and examples from the text.

import { useTranslation } from "react-i18next";

import { SENTENCE_AVERAGE, SENTENCE_COUNT, type StyleMetric, type StyleMetricId } from "./styleMetrics";

/** The texts' key stem of each metric: name, value text and hint. */
const STEMS: Record<StyleMetricId, string> = {
  "echo-words": "echoWords",
  adverbs: "adverbs",
  "filter-words": "filterWords",
  "passive-voice": "passiveVoice",
  "sentence-variety": "sentenceVariety",
  "dialogue-tags": "dialogueTags",
  cliches: "cliches",
};
/** Metrics whose value is shown with one decimal. */
const ONE_DECIMAL = new Set<StyleMetricId>(["adverbs", "sentence-variety"]);
const SHOWN_BREAKDOWN = 12;
const SHOWN_EXAMPLES = 15;

/** Up to 15 different example texts in lower case. */
export function exampleLine(metric: StyleMetric): string {
  const distinct = new Set(metric.examples.map((example) => example.text.toLowerCase()));
  return [...distinct].slice(0, SHOWN_EXAMPLES).join(", ");
}

function BreakdownLine({ metric }: { metric: StyleMetric }) {
  const { t } = useTranslation();
  const breakdown = metric.breakdown ?? [];
  if (metric.id === "sentence-variety") {
    const entry = (word: string) => breakdown.find((candidate) => candidate.word === word)?.count ?? 0;
    return (
      <p className="text-sm">
        {t("manuscriptReport.sentenceBreakdown", {
          average: entry(SENTENCE_AVERAGE).toFixed(1),
          sentences: entry(SENTENCE_COUNT),
        })}
      </p>
    );
  }
  if (breakdown.length === 0) return null;
  const line = breakdown
    .slice(0, SHOWN_BREAKDOWN)
    .map(({ word, count }) => `${word} \u00d7${count}`)
    .join(" \u00b7 ");
  return <p className="text-sm">{line}</p>;
}

function MetricBox({ metric }: { metric: StyleMetric }) {
  const { t } = useTranslation();
  const stem = `manuscriptReport.${STEMS[metric.id]}`;
  const value = ONE_DECIMAL.has(metric.id) ? metric.value.toFixed(1) : metric.value;
  const examples = exampleLine(metric);
  return (
    <section className="mt-3 rounded-md border p-3" data-testid="style-metric" data-metric={metric.id}>
      <div className="flex items-baseline justify-between gap-3">
        <h4 className="text-sm font-semibold">{t(`${stem}Name`)}</h4>
        <span className="text-sm font-medium" data-testid="style-value">
          {t(`${stem}Value`, { value })}
        </span>
      </div>
      <p className="text-xs text-muted-foreground">{t(`${stem}Hint`)}</p>
      <BreakdownLine metric={metric} />
      {examples && <p className="text-sm italic text-muted-foreground">{examples}</p>}
    </section>
  );
}

export function StyleTab({ metrics }: { metrics: StyleMetric[] }) {
  const { t } = useTranslation();
  return (
    <>
      <p className="text-sm text-muted-foreground">{t("manuscriptReport.styleIntro")}</p>
      {metrics.map((metric) => (
        <MetricBox key={metric.id} metric={metric} />
      ))}
    </>
  );
}
