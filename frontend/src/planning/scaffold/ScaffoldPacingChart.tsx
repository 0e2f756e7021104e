// SPDX-License-Identifier: MIT
// The outline's pacing: a filled line of the chapters' tension, one bar per chapter and the act strip.

import { useTranslation } from "react-i18next";

import { chapterTensions, TENSION_COLORS, type ChapterTension, type TensionLabel } from "./pacing";
import type { ScaffoldProposal } from "./scaffoldModel";

const POINT_SPACING = 40;
const SCORE_HEIGHT = 10;
const CHART_HEIGHT = 100;
const GUIDES = [0, 25, 50, 75, 100];
const LEGEND: TensionLabel[] = ["Calm", "Rising", "High", "Intense"];

const ACT_COLORS = { 1: "#3b82f6", 2: "#eab308", 3: "#ef4444" } as const;
const NO_ACT_COLOR = "#9ca3af";

/** The bar label's colour: red, orange or yellow from 9, 7 and 5 up. */
function barLabelColor(score: number): string | undefined {
  if (score >= 9) return TENSION_COLORS.Intense;
  if (score >= 7) return TENSION_COLORS.High;
  if (score >= 5) return TENSION_COLORS.Rising;
  return undefined;
}

function TensionLine({ tensions }: { tensions: ChapterTension[] }) {
  const width = Math.max(tensions.length, 1) * POINT_SPACING;
  const points = tensions.map((tension, index) => ({
    x: index * POINT_SPACING + POINT_SPACING / 2,
    y: CHART_HEIGHT - tension.score * SCORE_HEIGHT,
    tension,
  }));
  const line = points.map((point) => `${point.x},${point.y}`).join(" ");
  const first = points[0];
  const last = points[points.length - 1];
  const area = first && last ? `${first.x},${CHART_HEIGHT} ${line} ${last.x},${CHART_HEIGHT}` : "";
  return (
    <svg
      viewBox={`0 -8 ${width} ${CHART_HEIGHT + 24}`}
      width={width}
      height={CHART_HEIGHT + 24}
      role="img"
      data-pacing-line
    >
      {GUIDES.map((y) => (
        <line key={y} x1={0} x2={width} y1={y} y2={y} stroke="#e5e7eb" strokeDasharray="4 4" />
      ))}
      {area && <polygon points={area} fill="#a855f7" fillOpacity={0.15} />}
      <polyline points={line} fill="none" stroke="#9333ea" strokeWidth={2} />
      {points.map((point) => (
        <g key={point.x} data-pacing-point={point.tension.order} data-score={point.tension.score}>
          <circle cx={point.x} cy={point.y} r={4} fill={point.tension.color} />
          <text x={point.x} y={CHART_HEIGHT + 14} textAnchor="middle" fontSize={10} fill="#6b7280">
            {point.tension.order}
          </text>
        </g>
      ))}
    </svg>
  );
}

export function ScaffoldPacingChart({ proposal }: { proposal: ScaffoldProposal }) {
  const { t } = useTranslation();
  const tensions = chapterTensions(proposal.chapters);
  const highest = Math.max(1, ...tensions.map((tension) => tension.score));
  return (
    <div className="flex flex-col gap-5" data-testid="scaffold-pacing-chart">
      <div>
        <h4 className="font-semibold">{t("magicScaffold.pacingTitle")}</h4>
        <div className="mt-1 flex gap-3 text-xs">
          {LEGEND.map((label) => (
            <span key={label} className="flex items-center gap-1">
              <span className="h-2.5 w-2.5 rounded-full" style={{ background: TENSION_COLORS[label] }} />
              {t(`magicScaffold.tension.${label}`)}
            </span>
          ))}
        </div>
      </div>
      <div className="overflow-x-auto">
        <TensionLine tensions={tensions} />
      </div>
      <ul className="flex flex-col gap-1">
        {tensions.map((tension, index) => (
          <li
            key={index}
            className="flex items-center gap-2 text-xs"
            data-pacing-bar={tension.order}
            data-tension={tension.label}
          >
            <span className="w-40 truncate" title={tension.title}>
              {tension.title}
            </span>
            <span className="h-3 flex-1 rounded bg-muted">
              <span
                className="block h-full rounded"
                style={{ width: `${(tension.score / highest) * 100}%`, background: tension.color }}
              />
            </span>
            <span className="w-16 text-right font-medium" style={{ color: barLabelColor(tension.score) }}>
              {t(`magicScaffold.tension.${tension.label}`)}
            </span>
          </li>
        ))}
      </ul>
      <div>
        <div className="flex h-4 overflow-hidden rounded" data-act-strip>
          {tensions.map((tension, index) => (
            <span
              key={index}
              className="flex-1 border-r border-white last:border-r-0"
              data-act={tension.act ?? "none"}
              title={t("magicScaffold.actHint", {
                order: tension.order,
                role: tension.role || t("magicScaffold.unknownRole"),
              })}
              style={{ background: tension.act ? ACT_COLORS[tension.act] : NO_ACT_COLOR }}
            />
          ))}
        </div>
        <div className="mt-1 flex gap-4 text-xs text-muted-foreground">
          <span>{t("magicScaffold.act1")}</span>
          <span>{t("magicScaffold.act2")}</span>
          <span>{t("magicScaffold.act3")}</span>
        </div>
      </div>
    </div>
  );
}
