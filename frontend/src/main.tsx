// SPDX-License-Identifier: MIT
// Entry of the interface: crash reporting first, then the root, then the splash fades out.

import "./styles/index.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { installCrashReporter } from "@/api/crashReporter";
import { installNetworkErrorLog } from "@/api/serviceClient";
import { AuthProvider } from "@/auth/AuthContext";
import { ConflictDialog } from "@/cloud/ConflictDialog";
import { installDemo } from "@/demo/install";
import { AppShell } from "@/shell/AppShell";
import { ErrorBoundary } from "@/shell/ErrorBoundary";
import { fadeOutSplash } from "@/shell/splash";
import { TourProvider } from "@/tour/TourProvider";
import { UpdateNotifier } from "@/updates/UpdateNotifier";
import { applyStoredTheme } from "@/stores/themeStore";

installCrashReporter();
installNetworkErrorLog();
installDemo();
console.info(`[Vorlith] frontend build ${import.meta.env.VITE_BUILD_STAMP}`);
applyStoredTheme();

const mountPoint = document.getElementById("root");
if (!mountPoint) {
  throw new Error('The page has no element "root" to mount the interface on');
}
const root = createRoot(mountPoint);
requestAnimationFrame(fadeOutSplash);
root.render(
  <StrictMode>
    <ErrorBoundary>
      <AuthProvider>
        <TourProvider>
          <AppShell />
          <UpdateNotifier />
          <ConflictDialog />
        </TourProvider>
      </AuthProvider>
    </ErrorBoundary>
  </StrictMode>,
);
