// SPDX-License-Identifier: MIT
// The interface's root: the providers around the shell, rendered once the stored interface language is loaded
// so that the first screen already shows in it.

import { StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";

import { AuthProvider } from "@/auth/AuthContext";
import { startInStoredLanguage } from "@/i18n";
import { TourProvider } from "@/tour/TourProvider";
import { UpdateNotifier } from "@/updates/UpdateNotifier";

import { AppShell } from "./AppShell";
import { ErrorBoundary } from "./ErrorBoundary";
import { SyncConflicts } from "./lazyScreens";

export async function mountInterface(mountPoint: HTMLElement): Promise<Root> {
  await startInStoredLanguage();
  const root = createRoot(mountPoint);
  root.render(
    <StrictMode>
      <ErrorBoundary>
        <AuthProvider>
          <TourProvider>
            <AppShell />
            <UpdateNotifier />
            <SyncConflicts />
          </TourProvider>
        </AuthProvider>
      </ErrorBoundary>
    </StrictMode>,
  );
  return root;
}
