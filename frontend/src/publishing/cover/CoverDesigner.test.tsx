// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { startFakeService, type FakeService } from "../../../tests/helpers/fakeService";
import { aProject, aUser } from "../../../tests/helpers/records";
import { generationFailureText } from "./coverDesign";
import type * as CoverService from "./coverService";
import { CoverDesigner } from "./CoverDesigner";

// The canvas that turns a picked file into PNG exists only in a browser; the browser tests cover it.
vi.mock("./coverService", async (original) => ({
  ...(await original<typeof CoverService>()),
  uploadedCover: () => Promise.resolve(UPLOADED),
}));

const UPLOADED = "data:image/png;base64,VVBMT0FE";
const PAINTED = "data:image/png;base64,UEFJTlRFRA==";
const project = aProject({ name: "Salt Road" });

let service: FakeService;
let modelAnswer: { status: number; body?: unknown };
let bridge: FakeBridge;
let generateFailure: string | null;
/** The answer of the next paintings; PAINTED at once unless a test holds it. */
let painting: Promise<string>;

beforeAll(async () => {
  service = await startFakeService((request) =>
    request.url === "/api/ai/models?type=image" ? modelAnswer : { status: 404 },
  );
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  service.requests.length = 0;
  modelAnswer = { status: 200, body: { models: [] } };
  generateFailure = null;
  painting = Promise.resolve(PAINTED);
  useProjectStore.setState({ currentProject: project });
  useSessionStore.setState({ user: aUser(), token: "tok", loading: false });
  bridge = installFakeBridge((cmd) => {
    if (cmd === "generate_cover_image") {
      if (generateFailure) throw new Error(generateFailure);
      return painting;
    }
    if (cmd === "save_cover_image") return "/books/salt/.manuscript/covers/cover_paperback.png";
    return null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.unstubAllEnvs();
  vi.restoreAllMocks();
});

const calls = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd);
const messages = () => calls("plugin:dialog|message").map((call) => call.args.message);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const generateButton = () => screen.getByRole("button", { name: /Generate Cover|Generating/ });
const shownImage = () => screen.queryByRole("img", { name: "Cover Preview" })?.getAttribute("src") ?? null;

async function mount() {
  render(<CoverDesigner />);
  await settle();
}

async function generate(prompt: string) {
  fireEvent.change(screen.getByPlaceholderText("Describe your cover image..."), {
    target: { value: prompt },
  });
  await act(async () => fireEvent.click(generateButton()));
  await vi.waitFor(() => expect(generateButton().textContent).toBe("Generate Cover"));
}

async function upload() {
  const input = screen.getByTestId("cover-upload");
  const file = new File(["jpeg bytes"], "cover.jpg", { type: "image/jpeg" });
  await act(async () => fireEvent.change(input, { target: { files: [file] } }));
  await settle();
}

async function save() {
  await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save Cover" })));
  await settle();
}

describe("the cover designer for a writer", () => {
  it("paints with no model, and a later upload replaces the painted cover in the preview and the save", async () => {
    await mount();
    expect(screen.queryByText("Image Model")).toBeNull();
    await generate("  A lighthouse in fog ");
    expect(calls("generate_cover_image")[0]?.args).toEqual({
      projectId: project.id,
      projectPath: project.path,
      prompt: "  A lighthouse in fog ",
      format: "paperback",
      apiKey: "tok",
      model: null,
    });
    expect(shownImage()).toBe(PAINTED);
    await upload();
    expect(shownImage()).toBe(UPLOADED);

    fireEvent.change(screen.getByPlaceholderText("A compelling subtitle"), { target: { value: "A Tale" } });
    await save();
    expect(calls("save_cover_image")[0]?.args).toEqual({
      projectId: project.id,
      projectPath: project.path,
      imageUrl: UPLOADED,
      format: "paperback",
      metadata: { title: "Salt Road", author: "", subtitle: "A Tale" },
    });
    expect(messages()).toEqual(["Cover saved to: /books/salt/.manuscript/covers/cover_paperback.png"]);
    expect(service.requests).toEqual([]);
  });

  it("drops a painting that arrives after a later upload", async () => {
    let finishPainting = () => {};
    painting = new Promise((resolve) => (finishPainting = () => resolve(PAINTED)));
    await mount();
    fireEvent.change(screen.getByPlaceholderText("Describe your cover image..."), {
      target: { value: "A lighthouse" },
    });
    await act(async () => fireEvent.click(generateButton()));
    await upload();
    finishPainting();
    await vi.waitFor(() => expect(generateButton().textContent).toBe("Generate Cover"));
    expect(shownImage()).toBe(UPLOADED);
  });

  it("saves an upload as the chosen format while nothing was painted", async () => {
    await mount();
    expect(screen.getByRole("button", { name: "Save Cover" }).hasAttribute("disabled")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Hardcover Jacket" }));
    await upload();
    expect(shownImage()).toBe(UPLOADED);
    expect(screen.getByTestId("jacket-guides").textContent).toBe("Back CoverSpineFront Cover");
    await save();
    expect(calls("save_cover_image")[0]?.args).toMatchObject({ imageUrl: UPLOADED, format: "hardcover" });
  });

  it("refuses a prompt of spaces without calling anything", async () => {
    await mount();
    fireEvent.change(screen.getByPlaceholderText("Describe your cover image..."), {
      target: { value: "   " },
    });
    expect(generateButton().hasAttribute("disabled")).toBe(true);
    await act(async () => fireEvent.click(generateButton()));
    expect(calls("generate_cover_image")).toEqual([]);
  });

  it("leaves the busy state after a failure and says what went wrong", async () => {
    generateFailure = "Rate limit exceeded";
    await mount();
    await generate("A ship");
    expect(messages()).toEqual(["Rate limited, please wait a moment"]);
    expect(shownImage()).toBeNull();
  });

  it("calls nothing while no project is open", async () => {
    useProjectStore.setState({ currentProject: null });
    await mount();
    await generate("A ship");
    expect(calls("generate_cover_image")).toEqual([]);
  });
});

describe("the cover designer for an administrator", () => {
  beforeEach(() => {
    useSessionStore.setState({ user: aUser({ isAdmin: true }) });
  });

  it("offers the service's image models with the first chosen and sends the choice", async () => {
    modelAnswer = {
      status: 200,
      body: {
        models: [
          { id: "img-a", name: "Alpha", provider: "Acme" },
          { id: "img-b", name: "Beta" },
        ],
      },
    };
    await mount();
    const choice = (await screen.findByLabelText("Image Model")) as HTMLSelectElement;
    expect([...choice.options].map((option) => option.text)).toEqual(["Alpha (Acme)", "Beta"]);
    expect(choice.value).toBe("img-a");
    expect(service.requests[0]?.headers.authorization).toBe("Bearer tok");
    await generate("A ship");
    fireEvent.change(choice, { target: { value: "img-b" } });
    await generate("A ship");
    expect(calls("generate_cover_image").map((call) => call.args.model)).toEqual(["img-a", "img-b"]);
  });

  it.each([
    ["a failed list", { status: 500 }, ["GPT Image 2.5 Flare"]],
    ["an empty list", { status: 200, body: { models: [] } }, null],
  ])("after %s sends the built-in model", async (_name, answer, offered) => {
    modelAnswer = answer;
    await mount();
    await vi.waitFor(() => expect(service.requests).toHaveLength(1));
    await settle();
    const choice = screen.queryByLabelText("Image Model") as HTMLSelectElement | null;
    expect(choice && [...choice.options].map((option) => option.text)).toEqual(offered);
    await generate("A ship");
    expect(calls("generate_cover_image")[0]?.args.model).toBe("gpt-image-2.5-flare");
  });
});

describe("the alert of a failed generation", () => {
  it.each([
    ["Invalid API key", "Please check your API key"],
    ["Internal server error", "Server error, please try again later"],
    ["status 500", "Server error, please try again later"],
    ["Rate limit reached", "Rate limited, please wait a moment"],
    ["API key 500 Rate limit", "Please check your API key"],
    ["Server Error", "Cover generation failed: Server Error"],
    ["No image URL in response", "Cover generation failed: No image URL in response"],
  ])("for %j is %j", (error, alert) => {
    expect(generationFailureText(error)).toBe(alert);
  });
});
