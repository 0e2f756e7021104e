// SPDX-License-Identifier: MIT
// The open chapter's findings as the checker last published them, and the one the problems panel shows.

import { create } from "zustand";

import type { CheckError } from "@/records/findings";

export interface ProblemsState {
  errors: CheckError[];
  activeErrorIndex: number;
  /** Replaces the findings; the first becomes the active one. */
  setErrors: (errors: CheckError[]) => void;
  setActiveErrorIndex: (index: number) => void;
}

export const useProblemsStore = create<ProblemsState>((set) => ({
  errors: [],
  activeErrorIndex: 0,
  setErrors: (errors) => set({ errors, activeErrorIndex: 0 }),
  setActiveErrorIndex: (index) => set({ activeErrorIndex: index }),
}));
