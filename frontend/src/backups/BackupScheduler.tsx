// SPDX-License-Identifier: MIT
// The scheduled backups of the open project, restarted whenever another project opens.

import { useEffect } from "react";

import { useProjectStore } from "@/stores/projectStore";

import { startBackupScheduler } from "./backupScheduler";

export function BackupScheduler() {
  const project = useProjectStore((state) => state.currentProject);
  const id = project?.id;
  const name = project?.name;
  const path = project?.path;
  useEffect(() => {
    if (id === undefined || name === undefined || path === undefined) return;
    return startBackupScheduler({ id, name, path });
  }, [id, name, path]);
  return null;
}
