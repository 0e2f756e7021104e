// SPDX-License-Identifier: MIT
// The main panel of a tool whose screen is still to come: its icon, its name and that it is not available yet.

import { useTranslation } from "react-i18next";

import { controlTitle } from "@/workspace/pendingControls";

import type { Tool } from "./sidebarTables";

export function PendingToolScreen({ tool }: { tool: Tool }) {
  const { t } = useTranslation();
  const Icon = tool.icon;
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-muted-foreground">
      <Icon className="h-8 w-8" aria-hidden />
      <h2 className="text-base font-semibold text-foreground">{t(tool.title)}</h2>
      <p className="text-sm">{controlTitle(t(tool.text), false)}</p>
    </div>
  );
}
