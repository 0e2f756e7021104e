// SPDX-License-Identifier: MIT
import { checkLanguages } from "./languages.mjs";

checkLanguages(["nl", "sv", "pl", "ru", "tr"]);
