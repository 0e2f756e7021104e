// SPDX-License-Identifier: MIT
import { checkLanguages } from "./languages.mjs";

checkLanguages(["ja", "zh", "ko", "ar"]);
