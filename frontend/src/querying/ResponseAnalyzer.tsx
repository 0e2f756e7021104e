// SPDX-License-Identifier: MIT
// The response analyzer: an agent's reply pasted in, read by the AI service, and its type, tone, sentiment
// and feedback shown. Nothing is stored, and it needs no project.

import { Check, Sparkles, X } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import type { ResponseAnalysis } from "@/api/records";

import { BusyButton, FIELD, TipsBox } from "./formParts";
import { generateWithAi, showMessage } from "./projectRecords";
import { countWords } from "./queryingText";
import { explanationKey, responseKind, sentimentWidth, toneColour, toneText } from "./responseAnalysis";

const HOW_IT_WORKS = ["how1", "how2", "how3", "how4", "how5"] as const;

function Tile({ caption, children }: { caption: string; children: ReactNode }) {
  return (
    <div className="rounded-lg border bg-card p-3">
      <p className="text-xs text-muted-foreground">{caption}</p>
      <div className="mt-1 font-semibold">{children}</div>
    </div>
  );
}

function YesNo({ value }: { value: boolean }) {
  const { t } = useTranslation();
  const Icon = value ? Check : X;
  return (
    <span className={`flex items-center gap-1 ${value ? "text-green-600" : "text-muted-foreground"}`}>
      <Icon className="h-4 w-4" aria-hidden />
      {t(value ? "responseAnalyzer.yes" : "responseAnalyzer.no")}
    </span>
  );
}

function AnalysisResults({ analysis }: { analysis: ResponseAnalysis }) {
  const { t } = useTranslation();
  const kind = responseKind(analysis.response_type);
  const KindIcon = kind.icon;
  const explanation = explanationKey(analysis.response_type);
  const items = analysis.actionable_items ?? [];
  return (
    <section className="space-y-4 rounded-lg border p-4" data-testid="response-analysis">
      <h3 className="text-lg font-semibold">{t("responseAnalyzer.results")}</h3>
      <div>
        <p className="mb-1 text-sm font-medium">{t("responseAnalyzer.responseType")}</p>
        <p
          className={`flex items-center gap-2 rounded-md border px-3 py-2 font-semibold ${kind.banner}`}
          data-testid="response-type"
        >
          <KindIcon className="h-5 w-5" aria-hidden />
          {t(kind.label)}
        </p>
      </div>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <Tile caption={t("responseAnalyzer.tone")}>
          <span className={toneColour(analysis.tone)} data-testid="response-tone">
            {toneText(analysis.tone)}
          </span>
        </Tile>
        <Tile caption={t("responseAnalyzer.sentimentScore")}>
          <span data-testid="sentiment-score">
            {t("responseAnalyzer.score", { score: analysis.sentiment_score })}
          </span>
          <div className="mt-1 h-2 rounded-full bg-muted">
            <div
              className="h-2 rounded-full bg-primary"
              data-testid="sentiment-bar"
              style={{ width: `${sentimentWidth(analysis.sentiment_score)}%` }}
            />
          </div>
        </Tile>
        <Tile caption={t("responseAnalyzer.personalized")}>
          <YesNo value={analysis.is_personalized} />
        </Tile>
        <Tile caption={t("responseAnalyzer.reviseResubmit")}>
          <YesNo value={analysis.suggests_revise_and_resubmit} />
        </Tile>
      </div>
      {analysis.feedback_summary && (
        <div>
          <h4 className="text-sm font-medium">{t("responseAnalyzer.feedbackSummary")}</h4>
          <p className="text-sm">{analysis.feedback_summary}</p>
        </div>
      )}
      {items.length > 0 && (
        <div>
          <h4 className="text-sm font-medium">{t("responseAnalyzer.actionableItems")}</h4>
          <ol className="list-decimal space-y-1 pl-5 text-sm" data-testid="actionable-items">
            {items.map((item, position) => (
              <li key={position}>{item}</li>
            ))}
          </ol>
        </div>
      )}
      <div
        className="rounded-md border border-primary/30 bg-primary/5 p-3 text-sm"
        data-testid="response-meaning"
      >
        <h4 className="mb-1 font-semibold">{t("responseAnalyzer.whatItMeans")}</h4>
        {explanation && <p>{t(explanation)}</p>}
        {analysis.suggests_revise_and_resubmit && (
          <>
            <hr className="my-2" />
            <p>{t("responseAnalyzer.reviseResubmitNote")}</p>
          </>
        )}
      </div>
    </section>
  );
}

export function ResponseAnalyzer() {
  const { t } = useTranslation();
  const [text, setText] = useState("");
  const [analysis, setAnalysis] = useState<ResponseAnalysis | null>(null);
  const [analyzing, setAnalyzing] = useState(false);

  const analyze = async () => {
    if (text.trim() === "") {
      await showMessage(t("responseAnalyzer.needText"));
      return;
    }
    setAnalyzing(true);
    try {
      const answer = await generateWithAi(t("responseAnalyzer.analyzeFailed"), (model) =>
        CommandApi.aiAnalyzeQueryResponse(text, model),
      );
      if (answer !== null) setAnalysis(answer);
    } finally {
      setAnalyzing(false);
    }
  };

  return (
    <div className="h-full overflow-y-auto" data-testid="response-analyzer">
      <div className="mx-auto max-w-4xl space-y-5 p-6">
        <header>
          <h2 className="text-2xl font-bold">{t("responseAnalyzer.title")}</h2>
          <p className="text-sm text-muted-foreground">{t("responseAnalyzer.subtitle")}</p>
        </header>
        <section className="space-y-2">
          <label className="block space-y-1">
            <span className="text-sm font-medium">{t("responseAnalyzer.responseText")}</span>
            <textarea
              className={`${FIELD} min-h-48 font-mono`}
              value={text}
              placeholder={t("responseAnalyzer.responsePlaceholder")}
              onChange={(event) => setText(event.target.value)}
            />
          </label>
          <div className="flex items-center justify-between">
            <span className="text-xs text-muted-foreground" data-testid="response-word-count">
              {t("responseAnalyzer.words", { count: countWords(text) })}
            </span>
            <BusyButton
              label={t("responseAnalyzer.analyze")}
              busyLabel={t("responseAnalyzer.analyzing")}
              busy={analyzing}
              disabled={text.trim() === ""}
              icon={Sparkles}
              primary
              onClick={() => void analyze()}
            />
          </div>
        </section>
        {analysis ? (
          <AnalysisResults analysis={analysis} />
        ) : (
          <TipsBox
            title={t("responseAnalyzer.howItWorks")}
            tips={HOW_IT_WORKS.map((key) => t(`responseAnalyzer.${key}`))}
          />
        )}
      </div>
    </div>
  );
}
