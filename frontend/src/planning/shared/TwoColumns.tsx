// SPDX-License-Identifier: MIT
import type { ReactNode } from "react";

import { StoreError } from "./StoreError";

interface TwoColumnsProps {
  testId: string;
  /** The left column (a `ListColumn`). */
  list: ReactNode;
  /** The selected record, or what shows while none is. */
  children: ReactNode;
}

/** The layout of the list-and-detail planning views, under the store's last failure. */
export function TwoColumns({ testId, list, children }: TwoColumnsProps) {
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid={testId}>
      <StoreError />
      <div className="flex min-h-0 flex-1">
        {list}
        {children}
      </div>
    </div>
  );
}

/** The right column while nothing is selected. */
export function CentredColumn({ children, testId }: { children: ReactNode; testId?: string }) {
  return (
    <div className="flex flex-1 items-center justify-center" data-testid={testId}>
      {children}
    </div>
  );
}
