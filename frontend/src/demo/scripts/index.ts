// SPDX-License-Identifier: MIT
// The demo scripts, in the order the settings panel lists them.

import type { DemoScript } from "../types";
import { formatManagerScript } from "./formatManager";

export const demoScripts: readonly DemoScript[] = [formatManagerScript];
