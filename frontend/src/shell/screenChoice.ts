// SPDX-License-Identifier: MIT
// Which of the three screens the shell shows, evaluated on every render.

export type Screen = "welcome" | "workspace" | "projects";

export interface ScreenInputs {
  showWelcome: boolean;
  signedIn: boolean;
  guestMode: boolean;
  sessionLoading: boolean;
  projectOpen: boolean;
}

export function chooseScreen(inputs: ScreenInputs): Screen {
  if (inputs.showWelcome && !inputs.signedIn && !inputs.guestMode && !inputs.sessionLoading) {
    return "welcome";
  }
  return inputs.projectOpen ? "workspace" : "projects";
}
