// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aProject } from "../../../tests/helpers/records";
import { RightSidebar } from "../RightSidebar";
import { recordingFileName, VOICE_AUTOSEND_KEY } from "./transcription";

const project = aProject();
const chatDefaults = useChatStore.getState();
/** "RIFF" as Base64: the recording the fake capture answers. */
const RECORDING = btoa("RIFF");
let bridge: FakeBridge;
let startedAt = 0;
/** The input level `ms` after the recording started. */
let levelAt: (ms: number) => number = () => 0;
let transcript = "Dictated line";
let fetchMock: ReturnType<typeof vi.fn>;

const input = () => screen.getByPlaceholderText<HTMLTextAreaElement>("Ask about your story...");
const callsOf = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd);
const alerts = () => callsOf("plugin:dialog|message").map((call) => call.args.message);
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

function nativeSide(cmd: string): unknown {
  switch (cmd) {
    case "audio_start_recording":
      startedAt = Date.now();
      return null;
    case "audio_get_level":
      return levelAt(Date.now() - startedAt);
    case "audio_stop_recording":
      return RECORDING;
    case "create_chat":
      return { id: "t1", title: "" };
    case "ai_chat":
      return { message: "ok", tokens_used: 1, cost_usd: 0, model: "m", chat_id: "t1" };
    case "get_chat_history":
    case "get_chats_by_session":
      return [];
    default:
      return null;
  }
}

async function renderPanel() {
  const view = render(<RightSidebar forceCollapsed={false} />);
  await advance(0);
  return view;
}

async function startRecording() {
  fireEvent.click(screen.getByRole("button", { name: "Start voice input" }));
  await advance(0);
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
  window.localStorage.setItem(VOICE_AUTOSEND_KEY, "true");
  useChatStore.setState(chatDefaults, true);
  useSessionStore.setState({ user: null, token: "tok", loading: false });
  useProjectStore.setState({ currentProject: project, activeChapterId: null });
  levelAt = () => 0;
  transcript = "Dictated line";
  fetchMock = vi.fn(async () => new Response(JSON.stringify({ text: `  ${transcript} ` }), { status: 200 }));
  vi.stubGlobal("fetch", fetchMock);
  bridge = installFakeBridge(nativeSide);
});

afterEach(() => {
  bridge.uninstall();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("dictating with auto-send", () => {
  it("two seconds of silence stop the recording and send the transcript", async () => {
    await renderPanel();
    await startRecording();
    expect(input().disabled).toBe(true);
    await advance(1900);
    expect(callsOf("audio_stop_recording")).toHaveLength(0);
    await advance(400);
    expect(callsOf("audio_stop_recording")).toHaveLength(1);
    await advance(0);
    expect(callsOf("ai_chat").at(-1)?.args).toMatchObject({ message: "Dictated line" });

    const [url, request] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toMatch(/\/api\/ai\/transcribe$/);
    expect(request.headers).toEqual({ Authorization: "Bearer tok" });
    const form = request.body as FormData;
    expect((form.get("audio") as File).name).toBe("recording.wav");
    expect((form.get("audio") as File).type).toBe("audio/wav");
    expect(form.get("sessionId")).toBe(project.id);
  });

  it("a level of 0.01 at 1.9 s restarts the silence clock", async () => {
    levelAt = (ms) => (ms >= 1850 && ms < 2000 ? 0.01 : 0.009);
    await renderPanel();
    await startRecording();
    await advance(3800);
    expect(callsOf("audio_stop_recording")).toHaveLength(0);
    await advance(400);
    expect(callsOf("audio_stop_recording")).toHaveLength(1);
  });

  it("an empty transcript leaves the input empty and sends nothing", async () => {
    transcript = "   ";
    await renderPanel();
    await startRecording();
    await advance(2500);
    expect(fetchMock).toHaveBeenCalledOnce();
    expect(input().value).toBe("");
    expect(callsOf("ai_chat")).toHaveLength(0);
  });

  it("poll errors are ignored", async () => {
    let polls = 0;
    levelAt = () => {
      polls += 1;
      if (polls % 2 === 0) throw new Error("device busy");
      return 0;
    };
    await renderPanel();
    await startRecording();
    await advance(2600);
    expect(callsOf("audio_stop_recording")).toHaveLength(1);
  });
});

describe("recording by hand", () => {
  beforeEach(() => window.localStorage.setItem(VOICE_AUTOSEND_KEY, "false"));

  it("counts m:ss, and Stop puts the transcript in the input without sending it", async () => {
    await renderPanel();
    await startRecording();
    await advance(5000);
    expect(screen.getByText("Recording 0:05")).toBeTruthy();
    expect(callsOf("audio_get_level")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Stop recording" }));
    await advance(0);
    expect(input().value).toBe("Dictated line");
    expect(callsOf("ai_chat")).toHaveLength(0);
  });

  it("Cancel transcribes nothing and keeps the input's text", async () => {
    await renderPanel();
    fireEvent.change(input(), { target: { value: "draft" } });
    await startRecording();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await advance(0);
    expect(callsOf("audio_stop_recording")).toHaveLength(1);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(input().value).toBe("draft");
    expect(screen.queryByText(/^Recording/)).toBeNull();
  });

  it("without a session token nothing is posted and the writer is told", async () => {
    await renderPanel();
    await startRecording();
    useSessionStore.setState({ token: null });
    fireEvent.click(screen.getByRole("button", { name: "Stop recording" }));
    await advance(0);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(alerts()).toEqual(["Couldn't transcribe the recording. Check your connection and try again."]);
    expect(JSON.stringify(callsOf("report_crash")[0]?.args)).toContain("Please sign in to use voice input.");
  });

  it("a failed start and a failed answer alert", async () => {
    fetchMock.mockResolvedValue(new Response("{}", { status: 502 }));
    await renderPanel();
    await startRecording();
    fireEvent.click(screen.getByRole("button", { name: "Stop recording" }));
    await advance(0);
    expect(alerts()).toEqual(["Couldn't transcribe the recording. Check your connection and try again."]);
    expect(input().value).toBe("");

    bridge.uninstall();
    bridge = installFakeBridge((cmd) => {
      if (cmd === "audio_start_recording") throw new Error("no device");
      return nativeSide(cmd);
    });
    await startRecording();
    expect(alerts().at(-1)).toBe("Couldn't access the microphone. Please check your microphone permissions.");
    expect(screen.queryByText(/^Recording/)).toBeNull();
  });
});

describe("the microphone never outlives the panel", () => {
  it.each([
    ["unmounting", (view: ReturnType<typeof render>) => view.unmount()],
    ["collapsing", () => fireEvent.click(screen.getByRole("button", { name: "Collapse sidebar" }))],
    [
      "switching project",
      () => act(() => useProjectStore.setState({ currentProject: aProject({ id: "p2" }) })),
    ],
  ])("%s while recording stops the capture and drops the sound", async (_name, leave) => {
    const view = await renderPanel();
    await startRecording();
    leave(view);
    await advance(3000);
    expect(callsOf("audio_stop_recording")).toHaveLength(1);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

it.each([
  ["audio/wav", "recording.wav"],
  ["audio/webm;codecs=opus", "recording.webm"],
  ["audio/mp4", "recording.mp4"],
  ["audio/ogg", "recording.ogg"],
  ["", "recording.wav"],
])("a %j blob is sent as %s", (type, name) => {
  expect(recordingFileName(type)).toBe(name);
});
