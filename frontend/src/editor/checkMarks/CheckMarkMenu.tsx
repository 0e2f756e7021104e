// SPDX-License-Identifier: MIT
// The small menu a right click on a checking mark opens: the finding, its suggestions and the actions.

import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";

import type { CheckError } from "@/records/findings";

/** Times a rule may be ignored before its menu entry says so. */
export const IGNORES_BEFORE_HINT = 3;
const EDGE = 10;

/** The menu as opened on one mark. */
export interface OpenMenu {
  markId: number;
  finding: CheckError;
  word: string;
  ignoreKey: string;
  x: number;
  y: number;
  /** The suggestions shown; null while they are being looked up. */
  suggestions: string[] | null;
}

export interface MenuActions {
  replace: (suggestion: string) => void;
  ignore: () => void;
  ignoreAll: () => void;
  addToDictionary: () => void;
  turnOffRule: () => void;
  close: () => void;
}

interface Size {
  width: number;
  height: number;
}

/** Where a menu of `size` opened at the pointer goes in a window of `view`: above the pointer when it would
 *  come within 10 px of the bottom, and at least 10 px inside the right and left edges. */
export function menuPlacement(pointer: { x: number; y: number }, size: Size, view: Size) {
  const top = pointer.y + size.height > view.height - EDGE ? pointer.y - size.height - EDGE : pointer.y;
  const left = Math.max(EDGE, Math.min(pointer.x, view.width - EDGE - size.width));
  return { top, left };
}

/** How a suggestion reads in the menu: a single space as "␣". */
export function shownSuggestion(suggestion: string): string {
  return suggestion === " " ? "\u2423" : suggestion;
}

function Action({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      role="menuitem"
      className="block w-full rounded px-2 py-1 text-left text-sm hover:bg-accent"
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** Closes the menu on Escape and on any press outside it. */
function useDismissal(menuRef: React.RefObject<HTMLDivElement | null>, close: () => void) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    const onPress = (event: MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) close();
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("mousedown", onPress);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("mousedown", onPress);
    };
  }, [menuRef, close]);
}

function Suggestions({ menu, onPick }: { menu: OpenMenu; onPick: (suggestion: string) => void }) {
  const { t } = useTranslation();
  if (menu.suggestions === null) return <p className="px-2 py-1 text-sm italic">{t("checker.finding")}</p>;
  if (menu.suggestions.length === 0) {
    return menu.finding.type === "spelling" ? (
      <p className="px-2 py-1 text-sm text-muted-foreground">{t("checker.noSuggestions")}</p>
    ) : null;
  }
  return (
    <>
      {menu.suggestions.map((suggestion) => (
        <Action key={suggestion} onClick={() => onPick(suggestion)}>
          {"\u2192 "}
          <span className="font-medium">{shownSuggestion(suggestion)}</span>
        </Action>
      ))}
    </>
  );
}

export function CheckMarkMenu(props: { menu: OpenMenu; ignoreCount: number; actions: MenuActions }) {
  const { t } = useTranslation();
  const { menu, actions, ignoreCount } = props;
  const menuRef = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ top: menu.y, left: menu.x });
  useDismissal(menuRef, actions.close);
  useLayoutEffect(() => {
    const box = menuRef.current?.getBoundingClientRect();
    if (!box) return;
    const view = { width: window.innerWidth, height: window.innerHeight };
    setPlace(menuPlacement(menu, { width: box.width, height: box.height }, view));
  }, [menu]);

  const spelling = menu.finding.type === "spelling";
  const explanation = menu.finding.explanation || (spelling ? t("checker.misspelled") : "");
  return createPortal(
    <div
      ref={menuRef}
      role="menu"
      data-testid="check-mark-menu"
      className={`fixed z-50 min-w-[220px] max-w-[320px] rounded-md border-2 bg-popover p-2 text-popover-foreground shadow-lg ${
        spelling ? "border-red-500" : "border-green-500"
      }`}
      style={{ top: place.top, left: place.left }}
      onContextMenu={(event) => event.preventDefault()}
    >
      <p className="px-2 text-xs font-semibold uppercase">
        {t(spelling ? "checker.spelling" : "checker.grammar")}
      </p>
      {explanation && <p className="px-2 py-1 text-sm">{explanation}</p>}
      <Suggestions menu={menu} onPick={actions.replace} />
      <div className="mt-1 border-t pt-1">
        <Action onClick={actions.ignore}>{t("checker.ignore")}</Action>
        {spelling && <Action onClick={actions.ignoreAll}>{t("checker.ignoreAll")}</Action>}
        {spelling && <Action onClick={actions.addToDictionary}>{t("checker.addToDictionary")}</Action>}
        {!spelling && menu.finding.ruleId && (
          <Action onClick={actions.turnOffRule}>
            {ignoreCount >= IGNORES_BEFORE_HINT
              ? t("checker.turnOffAfterIgnores", { count: ignoreCount })
              : t("checker.turnOffRule")}
          </Action>
        )}
      </div>
    </div>,
    document.body,
  );
}
