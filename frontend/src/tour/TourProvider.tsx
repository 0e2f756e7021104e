// SPDX-License-Identifier: MIT
// State and actions of the guided tour, shared by its trigger, prompt and overlay.

import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";

import { markTourCompleted, markTourDismissedForSession, searchStep, tourSettled } from "./tourSteps";

const PROMPT_DELAY_MS = 1500;

export interface TourState {
  isTourActive: boolean;
  currentStep: number;
  isTourPromptVisible: boolean;
  /** Shows the prompt 1.5 s later unless the tour was settled. */
  requestPrompt: () => void;
  startTour: () => void;
  nextStep: () => void;
  previousStep: () => void;
  endTour: () => void;
  /** "Maybe Later": hide the prompt for this run. */
  postponeTour: () => void;
  /** "Don't Show Again": never offer the tour again. */
  refuseTour: () => void;
}

const TourContext = createContext<TourState | null>(null);

export function useTour(): TourState {
  const tour = useContext(TourContext);
  if (!tour) {
    throw new Error("useTour needs a TourProvider");
  }
  return tour;
}

export function TourProvider({ children }: { children: ReactNode }) {
  const [isTourActive, setActive] = useState(false);
  const [currentStep, setStep] = useState(0);
  const [isTourPromptVisible, setPromptVisible] = useState(false);
  const promptTimer = useRef<number | undefined>(undefined);

  useEffect(() => () => window.clearTimeout(promptTimer.current), []);

  const requestPrompt = useCallback(() => {
    window.clearTimeout(promptTimer.current);
    promptTimer.current = window.setTimeout(() => {
      if (!tourSettled()) setPromptVisible(true);
    }, PROMPT_DELAY_MS);
  }, []);

  const endTour = useCallback(() => {
    setActive(false);
    markTourCompleted();
  }, []);

  const startTour = useCallback(() => {
    setPromptVisible(false);
    const first = searchStep(0, 1);
    if (first < 0) {
      markTourCompleted();
      return;
    }
    setStep(first);
    setActive(true);
  }, []);

  const nextStep = useCallback(() => {
    const next = searchStep(currentStep + 1, 1);
    if (next < 0) {
      endTour();
    } else {
      setStep(next);
    }
  }, [currentStep, endTour]);

  const previousStep = useCallback(() => {
    const previous = searchStep(currentStep - 1, -1);
    if (previous >= 0) setStep(previous);
  }, [currentStep]);

  const postponeTour = useCallback(() => {
    setPromptVisible(false);
    markTourDismissedForSession();
  }, []);

  const refuseTour = useCallback(() => {
    markTourCompleted();
    setPromptVisible(false);
  }, []);

  const value = useMemo<TourState>(
    () => ({
      isTourActive,
      currentStep,
      isTourPromptVisible,
      requestPrompt,
      startTour,
      nextStep,
      previousStep,
      endTour,
      postponeTour,
      refuseTour,
    }),
    [
      isTourActive,
      currentStep,
      isTourPromptVisible,
      requestPrompt,
      startTour,
      nextStep,
      previousStep,
      endTour,
      postponeTour,
      refuseTour,
    ],
  );

  return <TourContext.Provider value={value}>{children}</TourContext.Provider>;
}
