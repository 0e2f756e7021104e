// SPDX-License-Identifier: MIT
// Dictating into the chat input through the native capture: the elapsed counter, silence watching for
// auto-send, stopping into a transcript and cancelling. The capture never outlives the panel: the caller
// cancels it when the panel hides, and unmounting cancels it too.

import { useCallback, useEffect, useRef, useState } from "react";

import { CommandApi } from "@/api/commandApi";
import { reportCaughtError } from "@/api/crashReporter";
import { dialog } from "@/bridge";
import i18n from "@/i18n";

import { readAutoSend, transcribe, wavBlob } from "./transcription";

export const LEVEL_POLL_MS = 150;
export const SILENCE_LEVEL = 0.01;
export const SILENCE_MS = 2000;

export interface VoiceInputOptions {
  projectId: string | null;
  input: string;
  setInput: (text: string) => void;
  isProcessing: boolean;
  /** Sends the input the way the panel's send button does. */
  send: () => void;
}

export interface VoiceInput {
  recording: boolean;
  elapsedSeconds: number;
  start: () => Promise<void>;
  stop: () => Promise<void>;
  cancel: () => Promise<void>;
}

/** "m:ss" of whole seconds. */
export function formatElapsed(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

const alert = (key: string) => dialog.message(i18n.t(key), { kind: "error" });

/** Auto-send: "awaiting" once silence ended the recording, "ready" once its transcript is in the input. */
type AutoSendMark = "none" | "awaiting" | "ready";

export function useVoiceInput({
  projectId,
  input,
  setInput,
  isProcessing,
  send,
}: VoiceInputOptions): VoiceInput {
  const [recording, setRecording] = useState(false);
  const [elapsedSeconds, setElapsed] = useState(0);
  const autoSend = useRef<AutoSendMark>("none");
  const recordingRef = useRef(false);
  const counter = useRef<number | null>(null);
  const poller = useRef<number | null>(null);
  const stopRef = useRef<() => Promise<void>>(async () => {});

  const stopWatching = useCallback(() => {
    if (poller.current !== null) window.clearInterval(poller.current);
    poller.current = null;
  }, []);
  const ended = useCallback(() => {
    stopWatching();
    if (counter.current !== null) window.clearInterval(counter.current);
    counter.current = null;
    recordingRef.current = false;
    setRecording(false);
    setElapsed(0);
  }, [stopWatching]);

  const watchSilence = () => {
    let silentSince: number | null = null;
    poller.current = window.setInterval(() => {
      CommandApi.audioGetLevel().then(
        (level) => {
          if (typeof level !== "number" || poller.current === null) return;
          if (level >= SILENCE_LEVEL) {
            silentSince = null;
          } else if (silentSince === null) {
            silentSince = Date.now();
          } else if (Date.now() - silentSince >= SILENCE_MS) {
            autoSend.current = "awaiting";
            stopWatching();
            void stopRef.current();
          }
        },
        () => {
          // A missed poll is harmless; the next one asks again.
        },
      );
    }, LEVEL_POLL_MS);
  };

  const start = async () => {
    if (recordingRef.current) return;
    try {
      await CommandApi.audioStartRecording();
    } catch (error) {
      console.error("Failed to start recording:", error);
      await alert("rightSidebar.microphoneFailed");
      return;
    }
    recordingRef.current = true;
    autoSend.current = "none";
    setRecording(true);
    setElapsed(0);
    counter.current = window.setInterval(() => setElapsed((seconds) => seconds + 1), 1000);
    if (readAutoSend()) watchSilence();
  };

  const transcribeRecording = async (sound: Blob) => {
    try {
      const text = (await transcribe(sound, projectId)).trim();
      if (text === "") {
        console.log("The transcript was empty");
        autoSend.current = "none";
        return;
      }
      if (autoSend.current === "awaiting") autoSend.current = "ready";
      setInput(text);
    } catch (error) {
      autoSend.current = "none";
      console.error("Failed to transcribe:", error);
      reportCaughtError(error, { feature: "transcription", projectId });
      await alert("rightSidebar.transcribeFailed");
    }
  };

  const stop = async () => {
    if (!recordingRef.current) return;
    // A second stop (silence and the button at once) finds the recording already ending.
    recordingRef.current = false;
    stopWatching();
    let base64: string;
    try {
      base64 = await CommandApi.audioStopRecording();
    } catch (error) {
      ended();
      autoSend.current = "none";
      console.error("Failed to stop recording:", error);
      await alert("rightSidebar.stopRecordingFailed");
      return;
    }
    ended();
    await transcribeRecording(wavBlob(base64));
  };
  useEffect(() => {
    stopRef.current = stop;
  });

  /** Stops watching and recording and drops the sound. */
  const cancel = useCallback(async () => {
    if (!recordingRef.current) return;
    ended();
    autoSend.current = "none";
    try {
      await CommandApi.audioStopRecording();
    } catch (error) {
      console.error("Failed to cancel recording:", error);
    }
  }, [ended]);

  useEffect(() => {
    if (autoSend.current !== "ready" || recording || isProcessing || input.trim() === "") return;
    autoSend.current = "none";
    send();
  }, [recording, isProcessing, input, send]);

  useEffect(() => () => void cancel(), [cancel]);

  return { recording, elapsedSeconds, start, stop, cancel };
}
