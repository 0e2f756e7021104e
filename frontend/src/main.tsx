// SPDX-License-Identifier: MIT
// Entry of the interface: crash reporting first, then the root, then the splash fades out.

import "./styles/index.css";

import { installCrashReporter } from "@/api/crashReporter";
import { installNetworkErrorLog } from "@/api/serviceClient";
import { installDemo } from "@/demo/install";
import { mountInterface } from "@/shell/mountInterface";
import { fadeOutSplash } from "@/shell/splash";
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
void mountInterface(mountPoint).then(() => requestAnimationFrame(fadeOutSplash));
// The preferences it follows stay out of the first screen's script.
void import("@/stores/webViewSpelling").then(({ followWebViewSpelling }) => followWebViewSpelling());
