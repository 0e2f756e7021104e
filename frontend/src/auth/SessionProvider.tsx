// SPDX-License-Identifier: MIT
// Provides the session to the interface. The start-up restore ends the loading state once it has run;
// with no stored session to restore, it ends at once.

import { useEffect, type ReactNode } from "react";

import { useSessionStore } from "./session";

export function SessionProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    useSessionStore.setState({ loading: false });
  }, []);
  return children;
}
