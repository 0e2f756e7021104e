// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { usePreferencesStore, type Preferences } from "./preferencesStore";
import { useProjectStore } from "./projectStore";
import { followWebViewSpelling } from "./webViewSpelling";

const storeDefaults = usePreferencesStore.getState();
let bridge: FakeBridge;
let stop: () => void;

/** The locales the web view's spell checking was switched to, null for off. */
const switches = () =>
  bridge.calls
    .filter(({ cmd }) => cmd === "plugin:webview|set_spell_checking")
    .map(({ args }) => args.locale);

beforeEach(() => {
  usePreferencesStore.setState(storeDefaults, true);
  useProjectStore.setState({ currentProject: null });
  bridge = installFakeBridge();
  stop = followWebViewSpelling();
});

afterEach(() => {
  stop();
  bridge.uninstall();
});

const bothOff: Partial<Preferences> = {
  spellCheckEnabled: false,
  grammarCheckEnabled: false,
  locale: "en-GB",
};

describe("the web view's own spell checking", () => {
  it("stays off while a project opens with the program's checks on", () => {
    useProjectStore.setState({ currentProject: aProject() });
    usePreferencesStore.setState({ locale: "en-AU", grammarCheckEnabled: false });
    expect(switches()).toEqual([]);
  });

  it("is switched on with the editing locale once both checks of an open project are off", () => {
    usePreferencesStore.setState(bothOff);
    expect(switches()).toEqual([]);
    useProjectStore.setState({ currentProject: aProject() });
    expect(switches()).toEqual(["en-GB"]);
  });

  it("catches up with a project whose checks were off before it started", () => {
    stop();
    usePreferencesStore.setState(bothOff);
    useProjectStore.setState({ currentProject: aProject() });
    stop = followWebViewSpelling();
    expect(switches()).toEqual(["en-GB"]);
  });

  const whileOn: [string, () => void, (string | null)[]][] = [
    ["spelling is checked again", () => usePreferencesStore.setState({ spellCheckEnabled: true }), [null]],
    ["grammar is checked again", () => usePreferencesStore.setState({ grammarCheckEnabled: true }), [null]],
    ["the project is closed", () => useProjectStore.getState().resetProject(), [null]],
    ["the editing locale changes", () => usePreferencesStore.setState({ locale: "en-CA" }), ["en-CA"]],
    ["another preference changes", () => usePreferencesStore.setState({ editorFontSize: 20 }), []],
  ];

  it.each(whileOn)("follows when %s", (_, change, expected) => {
    usePreferencesStore.setState(bothOff);
    useProjectStore.setState({ currentProject: aProject() });
    bridge.calls.length = 0;
    change();
    expect(switches()).toEqual(expected);
  });
});
