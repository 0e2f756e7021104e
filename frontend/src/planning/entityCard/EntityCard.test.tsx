// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import { useAdminViewStore } from "@/stores/adminViewStore";
import { useChatStore } from "@/stores/chatStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { startFakeService, type FakeService } from "../../../tests/helpers/fakeService";
import { aCharacter, aLocation, aUser } from "../../../tests/helpers/records";
import { EntityCard } from "./EntityCard";

const character = aCharacter({ id: "c1", name: "Mara", description: "A ferry pilot" });
const location = aLocation({ id: "l1", name: "Quay" });

let service: FakeService;
/** How many of the next image requests fail. */
let failing = 0;
let bridge: FakeBridge;

beforeAll(async () => {
  service = await startFakeService((request) => {
    if (request.url === "/api/ai/generate-image") {
      if (failing > 0) {
        failing -= 1;
        return { status: 500, body: { error: "busy" } };
      }
      return {
        status: 200,
        body: { imageUrl: `data:image/png;base64,${service.requests.length}`, cost: 0.5 },
      };
    }
    if (request.url === "/api/ai/image-models") return { status: 200, body: { models: [] } };
    return { status: 404, body: {} };
  });
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
  service.requests.length = 0;
  failing = 0;
  bridge = installFakeBridge();
  useSessionStore.setState({ user: aUser(), token: "tok", loading: false });
  useChatStore.setState({ selectedModel: "vorlith-house" });
  useAdminViewStore.setState({ adminView: true });
});

afterEach(() => {
  bridge.uninstall();
  vi.unstubAllEnvs();
});

function shownMessages(): string[] {
  return bridge.calls
    .filter((call) => call.cmd === "plugin:dialog|message")
    .map((call) => String(call.args.message));
}

async function click(name: string | RegExp) {
  await act(async () => fireEvent.click(screen.getByRole("button", { name })));
}

async function until(condition: () => boolean) {
  await vi.waitFor(() => expect(condition()).toBe(true));
}

function renderCard(props: Partial<Parameters<typeof EntityCard>[0]> = {}) {
  const onSave = vi.fn(() => Promise.resolve());
  render(
    <EntityCard
      kind="character"
      record={character}
      projectPath="/p"
      characters={[]}
      locations={[]}
      onSave={onSave}
      onClose={() => undefined}
      {...props}
    />,
  );
  return onSave;
}

describe("picture options", () => {
  it("three requests with one failing give two options and say how many failed", async () => {
    renderCard();
    await click("Edit");
    fireEvent.change(screen.getByTestId("image-count"), { target: { value: "3" } });
    failing = 1;
    await click("Generate 3 Option(s)");
    await until(() => shownMessages().includes("1 of 3 generations failed"));
    expect(screen.getAllByRole("button", { name: /Choose option/ })).toHaveLength(2);
    const sent = service.requests.map((request) => JSON.parse(request.body) as Record<string, unknown>);
    expect(sent.map((body) => body.prompt).sort()).toEqual([
      "A ferry pilot",
      "A ferry pilot. (Variation 2: slightly different interpretation)",
      "A ferry pilot. (Variation 3: slightly different interpretation)",
    ]);
    // Not an administrator: no model is chosen for the request.
    expect(sent.every((body) => body.model === undefined && body.entityType === "character")).toBe(true);
    expect(service.requests.every((request) => request.headers.authorization === "Bearer tok")).toBe(true);
  });

  it("all requests failing shows the failure and no options", async () => {
    renderCard();
    await click("Edit");
    fireEvent.change(screen.getByTestId("image-count"), { target: { value: "2" } });
    failing = 2;
    await click("Generate 2 Option(s)");
    await until(() => shownMessages().includes("Failed to generate image: All generations failed"));
    expect(screen.queryAllByRole("button", { name: /Choose option/ })).toHaveLength(0);
  });

  it("a saved picture hands only its stored path to the save callback", async () => {
    bridge.uninstall();
    bridge = installFakeBridge((cmd) =>
      cmd === "save_character_portrait" ? "/p/.manuscript/characters/character_c1.png" : null,
    );
    const onSave = renderCard();
    await click("Edit");
    await click("Generate 1 Option(s)");
    await until(() => screen.queryAllByRole("button", { name: /Choose option/ }).length === 1);
    await click("Save Selected");
    await until(() => shownMessages().includes("Image saved successfully!"));
    const saved = bridge.calls.find((call) => call.cmd === "save_character_portrait");
    expect(saved?.args).toEqual({
      characterId: "c1",
      projectPath: "/p",
      imageUrl: expect.stringMatching(/^data:/),
    });
    expect(onSave).toHaveBeenCalledWith({ image_url: "/p/.manuscript/characters/character_c1.png" });
  });
});

describe("the forms", () => {
  it("a location's typed type is saved under both keys", async () => {
    const onSave = renderCard({ kind: "location", record: location });
    await click("Edit");
    fireEvent.change(document.getElementById("entity-location_type") as HTMLElement, {
      target: { value: "harbour" },
    });
    await click("Save");
    expect(onSave).toHaveBeenCalledWith(
      expect.objectContaining({ id: "l1", location_type: "harbour", type: "harbour" }),
    );
  });

  it("Cancel drops the edits", async () => {
    const onSave = renderCard();
    await click("Edit");
    fireEvent.change(document.getElementById("entity-role") as HTMLElement, { target: { value: "villain" } });
    await click("Cancel");
    expect(document.querySelector("[data-field=role]")?.textContent).toBe("Not set");
    await click("Edit");
    expect((document.getElementById("entity-role") as HTMLInputElement).value).toBe("");
    expect(onSave).not.toHaveBeenCalled();
  });

  it("without a sign-in an AI action says so and sends nothing", async () => {
    useSessionStore.setState({ user: null, token: null });
    renderCard();
    await click("Generate All with AI");
    await until(() => shownMessages().includes("Failed to enhance: Please login to use AI features"));
    expect(service.requests).toHaveLength(0);
  });
});
