// SPDX-License-Identifier: MIT
// The administrator's demo tab: the place of the demo runner's control room, which is still to come.

import { useTranslation } from "react-i18next";

export function DemoTab() {
  const { t } = useTranslation();
  return (
    <div className="text-sm text-muted-foreground" data-settings-tab="demo">
      {t("settingsModal.demo.pending")}
    </div>
  );
}
