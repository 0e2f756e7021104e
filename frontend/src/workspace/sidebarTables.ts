// SPDX-License-Identifier: MIT
// The sidebar's fixed lists: its tabs, the chapter colours and the tools of the three tool tabs.

import {
  BookOpen,
  Calculator,
  Clapperboard,
  FileText,
  Files,
  FingerprintPattern,
  GitBranch,
  Globe,
  Headphones,
  Image,
  Info,
  Languages,
  LayoutGrid,
  Layers,
  ListChecks,
  type LucideIcon,
  Mail,
  MessageSquareText,
  Network,
  ChartPie,
  Search,
  Send,
  Sparkles,
  Split,
  Clock,
  Users,
  Volume2,
} from "lucide-react";

import type { WorkspaceTab } from "@/stores/workspaceStore";

export interface SidebarTab {
  id: WorkspaceTab;
  title: string;
  icon: LucideIcon;
  /** True while the tab's screen is still to come: the tab is disabled and never chosen. */
  pending?: true;
}

export const sidebarTabs: readonly SidebarTab[] = [
  { id: "chapters", title: "sidebar.chapters", icon: BookOpen },
  { id: "search", title: "sidebar.search", icon: Search },
  { id: "planning", title: "sidebar.planning", icon: Network },
  { id: "query", title: "sidebar.query", icon: Mail },
  { id: "publishing", title: "sidebar.publishing", icon: Send },
];

/** Whether choosing `tab` shows its screen; a pending tab would leave the main area blank. */
export function tabOpens(tab: WorkspaceTab): boolean {
  return !sidebarTabs.some((entry) => entry.id === tab && entry.pending);
}

export interface ChapterColor {
  title: string;
  value: string | null;
}

/** The colour picker's swatches in order; "None" removes the colour. */
export const chapterColors: readonly ChapterColor[] = [
  { title: "sidebar.colors.red", value: "#ef4444" },
  { title: "sidebar.colors.orange", value: "#f97316" },
  { title: "sidebar.colors.yellow", value: "#eab308" },
  { title: "sidebar.colors.green", value: "#22c55e" },
  { title: "sidebar.colors.blue", value: "#3b82f6" },
  { title: "sidebar.colors.purple", value: "#a855f7" },
  { title: "sidebar.colors.pink", value: "#ec4899" },
  { title: "sidebar.colors.none", value: null },
];

export interface Tool {
  id: string;
  title: string;
  text: string;
  icon: LucideIcon;
}

export const planningTools: readonly Tool[] = [
  {
    id: "magic-scaffold",
    title: "sidebar.tools.magicScaffold",
    text: "sidebar.tools.magicScaffoldDescription",
    icon: Sparkles,
  },
  { id: "world", title: "sidebar.tools.world", text: "sidebar.tools.worldDescription", icon: Globe },
  {
    id: "corkboard",
    title: "sidebar.tools.corkboard",
    text: "sidebar.tools.corkboardDescription",
    icon: LayoutGrid,
  },
  {
    id: "structure",
    title: "sidebar.tools.structure",
    text: "sidebar.tools.structureDescription",
    icon: Layers,
  },
  {
    id: "characters",
    title: "sidebar.tools.characters",
    text: "sidebar.tools.charactersDescription",
    icon: Users,
  },
  { id: "timeline", title: "sidebar.tools.timeline", text: "sidebar.tools.timelineDescription", icon: Clock },
  { id: "mindmap", title: "sidebar.tools.mindmap", text: "sidebar.tools.mindmapDescription", icon: Network },
  {
    id: "plotforks",
    title: "sidebar.tools.plotforks",
    text: "sidebar.tools.plotforksDescription",
    icon: GitBranch,
  },
];

export const queryTools: readonly Tool[] = [
  {
    id: "query-letter",
    title: "sidebar.tools.queryLetter",
    text: "sidebar.tools.queryLetterDescription",
    icon: Mail,
  },
  {
    id: "synopsis",
    title: "sidebar.tools.synopsis",
    text: "sidebar.tools.synopsisDescription",
    icon: FileText,
  },
  {
    id: "pitch",
    title: "sidebar.tools.pitch",
    text: "sidebar.tools.pitchDescription",
    icon: MessageSquareText,
  },
  {
    id: "comp-titles",
    title: "sidebar.tools.compTitles",
    text: "sidebar.tools.compTitlesDescription",
    icon: BookOpen,
  },
  {
    id: "tracker",
    title: "sidebar.tools.tracker",
    text: "sidebar.tools.trackerDescription",
    icon: ListChecks,
  },
  {
    id: "response-analyzer",
    title: "sidebar.tools.responseAnalyzer",
    text: "sidebar.tools.responseAnalyzerDescription",
    icon: ChartPie,
  },
  {
    id: "ab-testing",
    title: "sidebar.tools.abTesting",
    text: "sidebar.tools.abTestingDescription",
    icon: Split,
  },
];

export const publishingTools: readonly Tool[] = [
  {
    id: "cover-designer",
    title: "publishingNav.coverDesigner",
    text: "publishingNav.coverDesignerDescription",
    icon: Image,
  },
  { id: "metadata", title: "publishingNav.metadata", text: "publishingNav.metadataDescription", icon: Info },
  {
    id: "format-manager",
    title: "publishingNav.formatManager",
    text: "publishingNav.formatManagerDescription",
    icon: Files,
  },
  {
    id: "isbn",
    title: "publishingNav.isbn",
    text: "publishingNav.isbnDescription",
    icon: FingerprintPattern,
  },
  {
    id: "pricing",
    title: "publishingNav.pricing",
    text: "publishingNav.pricingDescription",
    icon: Calculator,
  },
  {
    id: "read-aloud",
    title: "publishingNav.readAloud",
    text: "publishingNav.readAloudDescription",
    icon: Volume2,
  },
  {
    id: "audiobook-studio",
    title: "publishingNav.audiobookStudio",
    text: "publishingNav.audiobookStudioDescription",
    icon: Headphones,
  },
  {
    id: "translation",
    title: "publishingNav.translation",
    text: "publishingNav.translationDescription",
    icon: Languages,
  },
  {
    id: "book-trailer",
    title: "publishingNav.bookTrailer",
    text: "publishingNav.bookTrailerDescription",
    icon: Clapperboard,
  },
];
