// SPDX-License-Identifier: MIT
import { act, screen } from "@testing-library/react";
import type { Root } from "react-dom/client";
import { afterEach, expect, it } from "vitest";

import { useSessionStore } from "@/auth/session";
import i18n, { LANGUAGE_STORAGE_KEY } from "@/i18n";
import { languageCodes } from "@/i18n/languages";
import { en } from "@/i18n/packs/en";
import { ja } from "@/i18n/packs/ja";
import { sv } from "@/i18n/packs/sv";

import { installFakeBridge } from "../../tests/helpers/fakeBridge";
import { mountInterface } from "./mountInterface";

let root: Root | undefined;

afterEach(async () => {
  act(() => root?.unmount());
  document.body.replaceChildren();
  window.localStorage.clear();
  await i18n.changeLanguage("en");
  for (const code of languageCodes.slice(1)) i18n.removeResourceBundle(code, "translation");
});

it.each([
  ["en", en.home.writingSuite],
  ["sv", sv.home.writingSuite],
  ["ja", ja.home.writingSuite],
])("the first render of the welcome screen is already in the stored language, %s", async (code, heading) => {
  window.localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
  useSessionStore.setState({ user: null, token: null, loading: false });
  const bridge = installFakeBridge();
  const mountPoint = document.body.appendChild(document.createElement("div"));
  const rendered: string[] = [];
  const observer = new MutationObserver(() => rendered.push(mountPoint.textContent));
  observer.observe(mountPoint, { childList: true, subtree: true, characterData: true });

  root = await act(() => mountInterface(mountPoint));
  await screen.findByRole("heading", { name: heading });
  observer.disconnect();
  bridge.uninstall();
  expect(rendered[0]).toContain(heading);
  if (code !== "en") expect(rendered.join()).not.toContain(en.home.writingSuite);
});
