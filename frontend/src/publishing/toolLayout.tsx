// SPDX-License-Identifier: MIT
// The frame the publishing tools share: a scrolling page with a header, cards and labelled fields.

import type { ReactNode } from "react";

// Labelled fields look as on the querying screens.
export { Field, FIELD } from "@/querying/formParts";

interface ToolPageProps {
  testId: string;
  /** The page's width class, e.g. "max-w-3xl". */
  width: string;
  title: string;
  subtitle: string;
  /** Shown at the header's right. */
  action?: ReactNode;
  children: ReactNode;
}

export function ToolPage({ testId, width, title, subtitle, action, children }: ToolPageProps) {
  return (
    <div className="h-full overflow-y-auto" data-testid={testId}>
      <div className={`mx-auto ${width} space-y-4 p-6`}>
        <header className="flex items-start justify-between gap-4">
          <div>
            <h2 className="text-2xl font-bold">{title}</h2>
            <p className="text-sm text-muted-foreground">{subtitle}</p>
          </div>
          {action}
        </header>
        {children}
      </div>
    </div>
  );
}

export function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="rounded-lg border bg-card p-4">
      <h3 className="mb-3 text-base font-semibold">{title}</h3>
      <div className="space-y-3">{children}</div>
    </section>
  );
}
