// SPDX-License-Identifier: MIT
// A tool tab (planning, query or publishing): its tools in order, the chosen one highlighted.

import { useTranslation } from "react-i18next";

import type { Tool } from "@/workspace/sidebarTables";

interface ToolPanelProps {
  title: string;
  tools: readonly Tool[];
  chosen: string;
  onChoose: (id: string) => void;
}

export function ToolPanel({ title, tools, chosen, onChoose }: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <div className="flex h-full flex-col">
      <div className="border-b px-3 py-2">
        <h2 className="text-sm font-semibold">{title}</h2>
        <p className="text-xs text-muted-foreground">{t("sidebar.toolCount", { count: tools.length })}</p>
      </div>
      <ul className="min-h-0 flex-1 overflow-y-auto p-1">
        {tools.map(({ id, title: label, text, icon: Icon }) => (
          <li key={id}>
            <button
              type="button"
              data-tool-id={id}
              aria-pressed={chosen === id}
              className={`flex w-full items-start gap-2 rounded-md px-2 py-2 text-left ${
                chosen === id ? "bg-primary/15 text-primary" : "hover:bg-accent"
              }`}
              onClick={() => onChoose(id)}
            >
              <Icon className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
              <span>
                <span className="block text-sm font-medium">{t(label)}</span>
                <span className="block text-xs text-muted-foreground">{t(text)}</span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
