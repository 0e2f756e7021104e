// SPDX-License-Identifier: MIT
// Controls whose screen is still to come have no action: they are shown disabled, their tooltip says
// so, and they change nothing.

import i18n from "@/i18n";

/** The tooltip of a control: its title, followed by the note that it is not available yet while it has no action. */
export function controlTitle(title: string, available: boolean): string {
  return available ? title : `${title} · ${i18n.t("common.notAvailableYet")}`;
}

/** The classes that show a disabled control as such. */
export const DISABLED_CONTROL = "disabled:cursor-not-allowed disabled:opacity-50";
