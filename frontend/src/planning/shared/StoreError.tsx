// SPDX-License-Identifier: MIT
import { usePlanningStore } from "@/stores/planningStore";

/** The planning store's text of its last failure, while it has one. */
export function StoreError() {
  const error = usePlanningStore((state) => state.error);
  if (!error) return null;
  return (
    <p role="alert" className="border-b bg-destructive/10 px-3 py-1 text-xs text-destructive">
      {error}
    </p>
  );
}
