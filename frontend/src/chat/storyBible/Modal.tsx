// SPDX-License-Identifier: MIT
// The window the story bible screens open in: a title bar with a close button, a scrolling body, a footer.

import { X } from "lucide-react";
import type { ReactNode } from "react";

export interface ModalProps {
  title: string;
  subtitle?: string;
  closeLabel: string;
  onClose: () => void;
  className: string;
  footer: ReactNode;
  children: ReactNode;
}

export function Modal({ title, subtitle, closeLabel, onClose, className, footer, children }: ModalProps) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40">
      <div
        role="dialog"
        aria-label={title}
        className={`flex flex-col rounded-lg bg-white shadow-xl ${className}`}
      >
        <div className="flex items-start justify-between border-b border-gray-200 px-4 py-2">
          <div>
            <h2 className="font-semibold">{title}</h2>
            {subtitle && <p className="text-xs text-gray-500">{subtitle}</p>}
          </div>
          <button
            type="button"
            aria-label={closeLabel}
            title={closeLabel}
            onClick={onClose}
            className="rounded p-1 hover:bg-gray-100"
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto px-4 py-3">{children}</div>
        <div className="flex items-center justify-end gap-2 border-t border-gray-200 px-4 py-2">{footer}</div>
      </div>
    </div>
  );
}
