// SPDX-License-Identifier: MIT
// Generating trailer clips: a finished answer adds its clip at once, a job is polled every 5 seconds until
// it completes or fails (a failed poll is skipped); clips are kept newest first while the view is shown.

import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { serviceFailureText } from "@/api/serviceClient";

import { CLIP_SECONDS, fetchVideoStatus, generateVideo, type VideoRequest } from "./trailerService";

export const POLL_MS = 5000;
/** What the service bills for a clip made by a job. */
export const JOB_CLIP_COST = 0.25;

export interface TrailerClip {
  videoUrl: string;
  prompt: string;
  cost: number;
  duration: number;
  timestamp: number;
}

/** `prompt` is the description as it stands: a clip from a job records it when the job completes. */
export function useTrailerGeneration(prompt: string) {
  const { t } = useTranslation();
  const [generating, setGenerating] = useState(false);
  const [clips, setClips] = useState<TrailerClip[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [pendingJobId, setPendingJobId] = useState<string | null>(null);
  const [statusText, setStatusText] = useState<string | null>(null);

  const finish = () => {
    setPendingJobId(null);
    setStatusText(null);
    setGenerating(false);
  };
  const addClip = (clip: Omit<TrailerClip, "timestamp">) =>
    setClips((list) => [{ ...clip, timestamp: Date.now() }, ...list]);

  // Restarted when the description changes, so the next poll comes a full interval later.
  useEffect(() => {
    if (pendingJobId === null) return;
    let current = true;
    const poll = async () => {
      let answer;
      try {
        answer = await fetchVideoStatus(pendingJobId);
      } catch {
        return;
      }
      if (!current) return;
      if (answer.status === "completed" && answer.videoUrl) {
        addClip({ videoUrl: answer.videoUrl, prompt, cost: JOB_CLIP_COST, duration: CLIP_SECONDS });
        finish();
      } else if (answer.status === "failed") {
        setError(t("bookTrailer.failed"));
        finish();
      } else {
        setStatusText(t("bookTrailer.status", { status: answer.status }));
      }
    };
    const timer = window.setInterval(() => void poll(), POLL_MS);
    return () => {
      current = false;
      window.clearInterval(timer);
    };
  }, [pendingJobId, prompt, t]);

  const generate = async (request: VideoRequest) => {
    if (request.prompt.trim() === "") {
      setError(t("bookTrailer.promptRequired"));
      return;
    }
    setGenerating(true);
    setError(null);
    setStatusText(t("bookTrailer.starting"));
    try {
      const answer = await generateVideo(request);
      if (answer.kind === "clip") {
        addClip({
          videoUrl: answer.videoUrl,
          prompt: request.prompt,
          cost: answer.cost,
          duration: answer.duration,
        });
        finish();
      } else if (answer.kind === "job") {
        setPendingJobId(answer.id);
        setStatusText(t("bookTrailer.jobRunning"));
      } else {
        setError(t("bookTrailer.failed"));
        finish();
      }
    } catch (failure) {
      setError(serviceFailureText(failure) || t("bookTrailer.requestFailed"));
      finish();
    }
  };

  return { generating, clips, error, statusText, pendingJobId, generate };
}
