// SPDX-License-Identifier: MIT
// Where the outline's recurring names appear: one row of chapter dots per character, joined across short
// gaps, a legend, and a presence strip for the first five.

import { useTranslation } from "react-i18next";

import { characterPresence, presenceRuns, type CharacterPresence } from "./characterPresence";
import type { ScaffoldProposal } from "./scaffoldModel";

const CHAPTER_WIDTH = 36;
const ROW_HEIGHT = 28;
const STRIPS = 5;
const COLORS = [
  "#8b5cf6",
  "#3b82f6",
  "#10b981",
  "#f59e0b",
  "#ef4444",
  "#ec4899",
  "#06b6d4",
  "#84cc16",
  "#f97316",
  "#6366f1",
];

const colorOf = (index: number) => COLORS[index % COLORS.length] as string;
const centre = (chapter: number) => (chapter - 1) * CHAPTER_WIDTH + CHAPTER_WIDTH / 2;

function PresenceRow({
  character,
  color,
  chapters,
}: {
  character: CharacterPresence;
  color: string;
  chapters: number;
}) {
  const { t } = useTranslation();
  const width = chapters * CHAPTER_WIDTH;
  const y = ROW_HEIGHT / 2;
  return (
    <li className="flex items-center gap-2" data-character-row={character.name}>
      <span className="w-28 shrink-0 truncate text-xs font-medium">{character.name}</span>
      <span className="w-10 shrink-0 text-xs text-muted-foreground">
        {t("magicScaffold.chapterShort", { count: character.chapters.length })}
      </span>
      <svg width={width} height={ROW_HEIGHT} viewBox={`0 0 ${width} ${ROW_HEIGHT}`} className="shrink-0">
        {presenceRuns(character.chapters).map((run) => (
          <line
            key={run[0]}
            x1={centre(run[0] as number)}
            x2={centre(run[run.length - 1] as number)}
            y1={y}
            y2={y}
            stroke={color}
            strokeWidth={3}
            strokeOpacity={0.5}
            data-presence-run={run.join(",")}
          />
        ))}
        {character.chapters.map((chapter) => (
          <circle key={chapter} cx={centre(chapter)} cy={y} r={6} fill={color} data-presence-dot={chapter} />
        ))}
      </svg>
    </li>
  );
}

function PresenceStrip({
  character,
  color,
  proposal,
}: {
  character: CharacterPresence;
  color: string;
  proposal: ScaffoldProposal;
}) {
  const { t } = useTranslation();
  const present = new Set(character.chapters);
  return (
    <div data-character-strip={character.name}>
      <p className="text-xs">
        <span className="font-medium">{character.name}</span>{" "}
        {t("magicScaffold.appearsIn", { count: character.chapters.length, total: proposal.chapters.length })}
      </p>
      <div className="mt-1 flex h-3 gap-px">
        {proposal.chapters.map((chapter, index) => {
          const here = present.has(index + 1);
          return (
            <span
              key={index}
              className="flex-1 rounded-sm"
              data-present={here}
              title={`${t("magicScaffold.chapterHint", { order: chapter.order, title: chapter.title })}${here ? " ✓" : ""}`}
              style={{ background: here ? color : "#e5e7eb" }}
            />
          );
        })}
      </div>
    </div>
  );
}

export function ScaffoldCharacterChart({ proposal }: { proposal: ScaffoldProposal }) {
  const { t } = useTranslation();
  const characters = characterPresence(proposal.chapters);
  if (characters.length === 0) {
    return (
      <div className="py-12 text-center text-sm text-muted-foreground" data-testid="scaffold-character-chart">
        <p>{t("magicScaffold.noCharacters")}</p>
        <p>{t("magicScaffold.noCharactersText")}</p>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-5" data-testid="scaffold-character-chart">
      <div>
        <h4 className="font-semibold">{t("magicScaffold.charactersTitle")}</h4>
        <p className="text-xs text-muted-foreground">
          {t("magicScaffold.charactersDetected", { count: characters.length })}
        </p>
      </div>
      <ul className="flex flex-col overflow-x-auto">
        {characters.map((character, index) => (
          <PresenceRow
            key={character.name}
            character={character}
            color={colorOf(index)}
            chapters={proposal.chapters.length}
          />
        ))}
      </ul>
      <ul className="flex flex-wrap gap-3 text-xs">
        {characters.map((character, index) => (
          <li key={character.name} className="flex items-center gap-1">
            <span className="h-2.5 w-2.5 rounded-full" style={{ background: colorOf(index) }} />
            {`${character.name} (${character.chapters.length}ch)`}
          </li>
        ))}
      </ul>
      <div className="flex flex-col gap-3">
        {characters.slice(0, STRIPS).map((character, index) => (
          <PresenceStrip
            key={character.name}
            character={character}
            color={colorOf(index)}
            proposal={proposal}
          />
        ))}
      </div>
    </div>
  );
}
