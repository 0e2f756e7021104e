// SPDX-License-Identifier: MIT
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

interface EmptyStateProps {
  icon?: LucideIcon;
  title: string;
  text?: string;
  children?: ReactNode;
}

/** The centred heading and hint of a list or panel that has nothing to show. */
export function EmptyState({ icon: Icon, title, text, children }: EmptyStateProps) {
  return (
    <div className="flex flex-col items-center justify-center gap-1 p-8 text-center text-muted-foreground">
      {Icon && <Icon className="mb-2 h-10 w-10" aria-hidden />}
      <h3 className="text-sm font-semibold text-foreground">{title}</h3>
      {text && <p className="text-sm">{text}</p>}
      {children}
    </div>
  );
}
