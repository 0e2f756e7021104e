// SPDX-License-Identifier: MIT
import { checkLanguages } from "./languages.mjs";

checkLanguages(["fr", "es", "de", "it", "pt"]);
