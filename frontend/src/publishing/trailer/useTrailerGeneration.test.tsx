// SPDX-License-Identifier: MIT
import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";

import { admin, writer } from "../../../tests/helpers/fakeAccountService";
import { BookTrailerView } from "./BookTrailerView";
import type * as trailerService from "./trailerService";
import { fetchVideoModels, fetchVideoStatus, generateVideo, type VideoStatus } from "./trailerService";
import { POLL_MS, useTrailerGeneration } from "./useTrailerGeneration";

vi.mock("./trailerService", async (original) => ({
  ...(await original<typeof trailerService>()),
  fetchVideoModels: vi.fn(),
  generateVideo: vi.fn(),
  fetchVideoStatus: vi.fn(),
}));

const request = { prompt: "A lighthouse at dusk", aspectRatio: "16:9" as const };

/** Answers the status polls in turn; an Error entry fails that poll. */
function statusSequence(...answers: (VideoStatus | Error)[]) {
  for (const answer of answers) {
    if (answer instanceof Error) vi.mocked(fetchVideoStatus).mockRejectedValueOnce(answer);
    else vi.mocked(fetchVideoStatus).mockResolvedValueOnce(answer);
  }
}

async function startJob(prompt = request.prompt) {
  vi.mocked(generateVideo).mockResolvedValueOnce({ kind: "job", id: "job-1" });
  const hook = renderHook(({ text }) => useTrailerGeneration(text), { initialProps: { text: prompt } });
  await act(() => hook.result.current.generate({ ...request, prompt }));
  return hook;
}

const tick = () => act(() => vi.advanceTimersByTimeAsync(POLL_MS));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.resetAllMocks();
});

describe("trailer generation", () => {
  it("adds a finished answer's clip at once, newest first, without polling", async () => {
    vi.mocked(generateVideo)
      .mockResolvedValueOnce({ kind: "clip", videoUrl: "https://v/1.mp4", cost: 0.3, duration: 5 })
      .mockResolvedValueOnce({ kind: "clip", videoUrl: "https://v/2.mp4", cost: 0.3, duration: 4 });
    const { result } = renderHook(() => useTrailerGeneration(request.prompt));
    await act(() => result.current.generate(request));
    await act(() => result.current.generate(request));
    await tick();
    expect(result.current.clips.map((clip) => clip.videoUrl)).toEqual(["https://v/2.mp4", "https://v/1.mp4"]);
    expect(result.current).toMatchObject({ generating: false, statusText: null, error: null });
    expect(fetchVideoStatus).not.toHaveBeenCalled();
  });

  it("polls a job every 5 seconds, shows other statuses, skips a failed poll and adds the completed clip", async () => {
    const { result } = await startJob();
    expect(result.current.statusText).toBe("Video is being generated... This may take 1-5 minutes.");
    statusSequence({ status: "processing" }, new Error("offline"), {
      status: "completed",
      videoUrl: "https://v/j.mp4",
    });

    await act(() => vi.advanceTimersByTimeAsync(POLL_MS - 1));
    expect(fetchVideoStatus).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(fetchVideoStatus).toHaveBeenCalledWith("job-1");
    expect(result.current.statusText).toBe("Video status: processing...");
    await tick();
    expect(result.current.statusText).toBe("Video status: processing...");
    expect(result.current.error).toBeNull();
    await tick();
    expect(result.current.clips).toEqual([
      expect.objectContaining({
        videoUrl: "https://v/j.mp4",
        prompt: request.prompt,
        cost: 0.25,
        duration: 5,
      }),
    ]);
    expect(result.current).toMatchObject({ generating: false, statusText: null, pendingJobId: null });
    await tick();
    expect(fetchVideoStatus).toHaveBeenCalledTimes(3);
  });

  it("ends a failed job with its message", async () => {
    const { result } = await startJob();
    statusSequence({ status: "failed" });
    await tick();
    expect(result.current).toMatchObject({
      error: "Video generation failed. Please try again.",
      generating: false,
      statusText: null,
      clips: [],
    });
  });

  it("keeps polling the same job when the prompt changes, restarting the rhythm, and records the edited prompt", async () => {
    const hook = await startJob("First idea");
    await act(() => vi.advanceTimersByTimeAsync(POLL_MS - 1000));
    hook.rerender({ text: "Second idea" });
    statusSequence({ status: "completed", videoUrl: "https://v/e.mp4" });
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(fetchVideoStatus).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(POLL_MS - 1000));
    expect(fetchVideoStatus).toHaveBeenCalledWith("job-1");
    expect(hook.result.current.clips[0]?.prompt).toBe("Second idea");
  });

  it.each([
    [
      "an answer with neither a clip nor a job",
      () => vi.mocked(generateVideo).mockResolvedValueOnce({ kind: "none" }),
      "Video generation failed. Please try again.",
    ],
    [
      "a failed request",
      () => vi.mocked(generateVideo).mockRejectedValueOnce(new Error("quota exceeded")),
      "quota exceeded",
    ],
  ])("clears the busy state after %s", async (_case, answer, message) => {
    answer();
    const { result } = renderHook(() => useTrailerGeneration(request.prompt));
    await act(() => result.current.generate(request));
    expect(result.current).toMatchObject({
      error: message,
      generating: false,
      statusText: null,
      pendingJobId: null,
    });
  });

  it("asks nothing for a blank prompt", async () => {
    const { result } = renderHook(() => useTrailerGeneration("  "));
    await act(() => result.current.generate({ ...request, prompt: "  " }));
    expect(result.current.error).toBe("Please describe your book trailer scene.");
    expect(generateVideo).not.toHaveBeenCalled();
  });
});

describe("BookTrailerView", () => {
  async function generateAs(user: typeof writer) {
    useSessionStore.setState({ user });
    vi.mocked(fetchVideoModels).mockResolvedValue([{ id: "m-2", name: "Wave", provider: "acme" }]);
    vi.mocked(generateVideo).mockResolvedValue({
      kind: "clip",
      videoUrl: "https://v/1.mp4",
      cost: 0.5,
      duration: 5,
    });
    render(<BookTrailerView />);
    await act(() => vi.advanceTimersByTimeAsync(0));
    fireEvent.click(screen.getByTitle("Ocean waves crashing at sunset, lone figure on a cliff"));
    fireEvent.click(screen.getByRole("button", { name: "Generate 5s Clip" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    return vi.mocked(generateVideo).mock.calls[0]?.[0];
  }

  afterEach(() => useSessionStore.setState({ user: null }));

  it("sends no model for a writer and shows neither the model choice nor costs", async () => {
    expect(await generateAs(writer)).toEqual({
      prompt: "Ocean waves crashing at sunset, lone figure on a cliff",
      aspectRatio: "16:9",
      model: undefined,
    });
    expect(fetchVideoModels).not.toHaveBeenCalled();
    expect(screen.queryByText("Video Model")).toBeNull();
    expect(screen.queryByTestId("trailer-clip-cost")).toBeNull();
  });

  it("sends an administrator's chosen model and shows the clip's cost", async () => {
    expect((await generateAs(admin))?.model).toBe("m-2");
    expect(screen.getByRole("option", { name: "Wave (acme)" })).toBeTruthy();
    expect(screen.getByTestId("trailer-clip-cost").textContent).toBe("Cost: $0.5000 | 5s");
  });
});
