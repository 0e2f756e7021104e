// SPDX-License-Identifier: MIT
// How the response analyzer shows the AI service's reading of an agent's reply: the response types with
// their banners and explanations, and the tone with its colour.

import {
  AlertCircle,
  CheckCircle,
  FileText,
  MessageSquare,
  Star,
  XCircle,
  type LucideIcon,
} from "lucide-react";

export interface ResponseKind {
  /** The label key; the explanation key is the same key with "Explanation" appended, when there is one. */
  label: string;
  /** Classes of the banner's colour. */
  banner: string;
  icon: LucideIcon;
  explained: boolean;
}

const KINDS: Readonly<Record<string, ResponseKind>> = {
  form_rejection: {
    label: "responseAnalyzer.formRejection",
    banner: "border-red-500/40 bg-red-500/10 text-red-700",
    icon: XCircle,
    explained: true,
  },
  personalized_rejection: {
    label: "responseAnalyzer.personalizedRejection",
    banner: "border-orange-500/40 bg-orange-500/10 text-orange-700",
    icon: MessageSquare,
    explained: true,
  },
  partial_request: {
    label: "responseAnalyzer.partialRequest",
    banner: "border-blue-500/40 bg-blue-500/10 text-blue-700",
    icon: FileText,
    explained: true,
  },
  full_request: {
    label: "responseAnalyzer.fullRequest",
    banner: "border-green-500/40 bg-green-500/10 text-green-700",
    icon: CheckCircle,
    explained: true,
  },
  offer: {
    label: "responseAnalyzer.offer",
    banner: "border-green-800/40 bg-green-800/15 text-green-900",
    icon: Star,
    explained: true,
  },
};

const UNKNOWN: ResponseKind = {
  label: "responseAnalyzer.unknown",
  banner: "border-gray-400/40 bg-gray-400/10 text-gray-600",
  icon: AlertCircle,
  explained: false,
};

/** The banner of `responseType`: one of the five known kinds, anything else "Unknown" without explanation. */
export function responseKind(responseType: string): ResponseKind {
  return Object.hasOwn(KINDS, responseType) ? (KINDS[responseType] as ResponseKind) : UNKNOWN;
}

/** The key of the fixed explanation of `responseType`, or null for a type without one. */
export function explanationKey(responseType: string): string | null {
  const kind = responseKind(responseType);
  return kind.explained ? `${kind.label}Explanation` : null;
}

const TONE_COLOURS: Readonly<Record<string, string>> = {
  encouraging: "text-green-600",
  enthusiastic: "text-purple-600",
  critical: "text-red-600",
};

/** The text colour of `tone`; grey for any tone but the three coloured ones. */
export function toneColour(tone: string): string {
  return Object.hasOwn(TONE_COLOURS, tone) ? (TONE_COLOURS[tone] as string) : "text-gray-600";
}

/** `tone` with each word beginning with a capital. */
export function toneText(tone: string): string {
  return tone.replace(/(^|\s)(\S)/g, (_, space: string, first: string) => space + first.toUpperCase());
}

/** The width of the sentiment bar, in per cent, of a score out of 10. */
export function sentimentWidth(score: number): number {
  return Math.min(100, Math.max(0, score * 10));
}
