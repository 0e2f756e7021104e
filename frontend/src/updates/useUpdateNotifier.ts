// SPDX-License-Identifier: MIT
// The update notifier's state: checks 3 s after mount and on "menu:check-updates", the download with its
// progress, and the restart into the installed version once the open document is saved.

import { useCallback, useEffect, useRef, useState } from "react";

import { errorText } from "@/api/errors";
import { listen, processPlugin, updater, type UpdateInfo, type UpdateProgress } from "@/bridge";
import i18n from "@/i18n";
import { useEditorStore } from "@/stores/editorStore";

export const FIRST_CHECK_DELAY_MS = 3000;
export const UP_TO_DATE_NOTICE_MS = 4000;
export const CHECK_UPDATES_EVENT = "menu:check-updates";

export type UpdateStatus = "idle" | "checking" | "available" | "upToDate" | "downloading" | "ready" | "error";

export interface UpdateNotifierState {
  status: UpdateStatus;
  update: UpdateInfo | null;
  /** Percent downloaded, or null before the download starts. */
  progress: number | null;
  /** Why the check or the install failed, in the writer's words or the error's own. */
  error: string | null;
  showUpToDate: boolean;
}

const INITIAL: UpdateNotifierState = {
  status: "idle",
  update: null,
  progress: null,
  error: null,
  showUpToDate: false,
};

/** Counts a download's bytes and turns its events into a percentage, when its length is known. */
export function progressCounter(onPercent: (percent: number) => void): (event: UpdateProgress) => void {
  let total = 0;
  let downloaded = 0;
  return (event) => {
    if (event.event === "Started") {
      total = event.data.contentLength ?? 0;
    } else if (event.event === "Progress") {
      downloaded += event.data.chunkLength;
      if (total > 0) onPercent(Math.min(100, Math.round((downloaded * 100) / total)));
    } else {
      onPercent(100);
    }
  };
}

/** Saves the open document, then restarts into the installed version; a failure leaves the program running. */
async function restartIntoUpdate(): Promise<void> {
  try {
    await useEditorStore.getState().flushPendingSave();
    const { isDirty, saveError } = useEditorStore.getState();
    // The flush reports no failure of its own: unsaved edits must not be lost to the restart.
    if (isDirty && saveError !== null) throw new Error(`the open document could not be saved: ${saveError}`);
    await processPlugin.relaunch();
  } catch (error) {
    console.error("Relaunch failed:", error);
  }
}

export function useUpdateNotifier() {
  const [state, setState] = useState<UpdateNotifierState>(INITIAL);
  const statusRef = useRef<UpdateStatus>("idle");
  const manualRef = useRef(false);
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(true);

  const update = useCallback((change: Partial<UpdateNotifierState>) => {
    if (!mounted.current) return;
    if (change.status) statusRef.current = change.status;
    setState((previous) => ({ ...previous, ...change }));
  }, []);

  const showUpToDateNotice = useCallback(() => {
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
    update({ showUpToDate: true });
    noticeTimer.current = setTimeout(() => {
      noticeTimer.current = null;
      update({ showUpToDate: false });
    }, UP_TO_DATE_NOTICE_MS);
  }, [update]);

  const check = useCallback(
    async (manual: boolean) => {
      manualRef.current = manual;
      if (statusRef.current === "checking" || statusRef.current === "downloading") return;
      update({ status: "checking", error: null });
      try {
        const found = await updater.check();
        if (found) {
          update({ status: "available", update: found });
        } else {
          update({ status: "upToDate", update: null });
          if (manualRef.current) showUpToDateNotice();
        }
      } catch (error) {
        // The reason (a connection error, a server's answer) goes to the log; the writer reads what to do.
        console.warn("Update check failed:", error);
        update({ status: manualRef.current ? "error" : "idle", error: i18n.t("update.checkFailed") });
      }
    },
    [update, showUpToDateNotice],
  );

  const install = useCallback(async () => {
    if (statusRef.current !== "available") return;
    update({ status: "downloading", progress: 0 });
    try {
      await updater.downloadAndInstall(progressCounter((percent) => update({ progress: percent })));
      update({ status: "ready" });
    } catch (error) {
      console.error("Update install failed:", error);
      update({ status: "error", error: errorText(error) });
    }
  }, [update]);

  /** "Later" and the close button; a ready update is hidden only by "Later". */
  const dismiss = useCallback(() => update({ status: "idle" }), [update]);
  const close = useCallback(() => {
    if (statusRef.current !== "ready") dismiss();
  }, [dismiss]);

  useEffect(() => {
    mounted.current = true;
    const first = setTimeout(() => void check(false), FIRST_CHECK_DELAY_MS);
    let unlisten: (() => void) | null = null;
    let disposed = false;
    void listen(CHECK_UPDATES_EVENT, () => void check(true)).then((remove) => {
      if (disposed) remove();
      else unlisten = remove;
    });
    return () => {
      disposed = true;
      mounted.current = false;
      clearTimeout(first);
      if (noticeTimer.current) clearTimeout(noticeTimer.current);
      unlisten?.();
    };
  }, [check]);

  return { state, install, dismiss, close, restart: restartIntoUpdate };
}
