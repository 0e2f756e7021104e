// SPDX-License-Identifier: MIT
// The administrator's switch between the admin view and the user view; not persisted.

import { create } from "zustand";

interface AdminViewState {
  adminView: boolean;
  toggleAdminView: () => void;
  setAdminView: (on: boolean) => void;
}

export const useAdminViewStore = create<AdminViewState>((set) => ({
  adminView: true,
  toggleAdminView: () => set((state) => ({ adminView: !state.adminView })),
  setAdminView: (on) => set({ adminView: on }),
}));
