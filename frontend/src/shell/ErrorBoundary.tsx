// SPDX-License-Identifier: MIT
// The root error boundary: reports a rendering failure and shows a panel in place of the interface.

import { Component, type ErrorInfo, type ReactNode } from "react";

import { sendReport } from "@/api/crashReporter";
import i18n from "@/i18n";

const FALLBACK_MESSAGE = "Rendering failed and the root error boundary caught it";

interface State {
  failed: boolean;
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    sendReport({
      source: "frontend-boundary",
      message: error instanceof Error && error.message ? error.message : FALLBACK_MESSAGE,
      stack: error instanceof Error ? error.stack : undefined,
      context: { componentStack: info.componentStack ?? "" },
    });
  }

  override render(): ReactNode {
    if (!this.state.failed) {
      return this.props.children;
    }
    return (
      <div role="alert" style={{ padding: 40 }}>
        <h1 className="mb-3 text-2xl font-semibold">{i18n.t("common.somethingWentWrong")}</h1>
        <p className="mb-4">{i18n.t("common.unexpectedError")}</p>
        <button
          type="button"
          className="rounded-md bg-primary px-4 py-2 text-primary-foreground"
          onClick={() => window.location.reload()}
        >
          {i18n.t("common.reload")}
        </button>
      </div>
    );
  }
}
