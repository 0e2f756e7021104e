// SPDX-License-Identifier: MIT
// The English pack: the complete set of interface texts, and the fallback of every other language.

export const en = {
  common: {
    somethingWentWrong: "Something went wrong",
    unexpectedError: "The app encountered an unexpected error. Please restart Vorlith.",
    reload: "Reload",
    settings: "Settings",
  },
  topBar: {
    projects: "Projects",
    developmentalEdit: "Developmental Edit",
    copyEdit: "Copy Edit",
    lineEdit: "Line Edit",
    devEditShortcut: " (Cmd+I / Ctrl+I)",
    copyEditShortcut: " (Cmd+U / Ctrl+U)",
    lineEditShortcut: " (Cmd+Shift+L / Ctrl+Shift+L)",
    versions: "Versions",
    settings: "Settings",
    adminView: "Admin",
    userView: "User",
    switchToUserView: "Switch to User View",
    switchToAdminView: "Switch to Admin View",
  },
  sidebar: {
    chapters: "Chapters",
  },
  languageSwitcher: {
    switchLanguage: "Switch language",
    appLanguage: "App Language",
    bookLanguage: "Book Language",
    original: "Original",
    english: "English",
    notTranslatedYet: "Not translated yet",
    translateNow: "Translate Now",
  },
  home: {
    title: "Vorlith",
    writingSuite: "Writing Suite",
    writingSuiteDescription: "Professional tools for authors, screenwriters, and content creators",
    organizeTitle: "Create and organize your projects",
    organizeDescription: "Keep everything in one place and write with focus.",
    aiTitle: "AI-powered editing and feedback",
    aiDescription: "Refine your writing with intelligent suggestions.",
    progressTitle: "Track progress and word goals",
    progressDescription: "Stay motivated and reach your milestones.",
    getStarted: "Get Started",
    continueAsGuest: "Continue as Guest",
    limitedFeatures: "(Limited features)",
    needHelp: "Need help?",
    contactSupport: "Contact Support",
  },
  tour: {
    welcomeTitle: "Welcome to Vorlith!",
    welcomeDescription: "Let's take a quick tour of your writing workspace. This will only take a minute.",
    sidebarTitle: "Project Navigation",
    sidebarDescription:
      "Navigate your project from here: Chapters, Search, Planning tools, Query Letters, and Publishing options.",
    aiToolsTitle: "AI Editing Tools",
    aiToolsDescription:
      "Developmental Edit gives big-picture feedback on plot and structure. Copy Edit fixes grammar and style. Line Edit polishes individual sentences.",
    editorTitle: "Your Writing Canvas",
    editorDescription:
      "This is where you write your manuscript. Click on a chapter in the sidebar to start writing.",
    toolbarTitle: "Formatting Toolbar",
    toolbarDescription: "Format your text with headings, bold, italic, links, lists, block quotes, and more.",
    modesTitle: "Editing Modes",
    modesDescription:
      "Switch between Editing (write freely), Comments (annotate without changing the text), and Viewing (read-only preview).",
    rightSidebarTitle: "AI Assistant",
    rightSidebarDescription:
      "Chat with Vorlith about your story, ask for suggestions, choose your AI model, and include context like your Story Bible.",
    storyBibleTitle: "Story Bible",
    storyBibleDescription:
      "Your Story Bible is a structured knowledge base of your characters, world, plot, and themes. Build it manually or generate it from your manuscript — then include it as context in every AI chat for consistent, on-canon responses.",
    authorBlueprintTitle: "Author Blueprint",
    authorBlueprintDescription:
      "The Author Blueprint captures your unique voice, style, and craft preferences. Once generated, the AI uses it to match your writing voice in suggestions, edits, and continuations.",
    finishTitle: "You're All Set!",
    finishDescription:
      "Start writing and let Vorlith help bring your story to life. You can replay this tour from Settings anytime.",
    promptText: "Welcome! Want a quick tour of Vorlith?",
    startTour: "Start Tour",
    maybeLater: "Maybe Later",
    dontShowAgain: "Don't Show Again",
    previous: "Previous",
    skipTour: "Skip Tour",
    next: "Next",
    finish: "Finish",
  },
  aiErrors: {
    unsupportedModel: "That AI model isn't available. Please choose a different model in Settings.",
  },
};

/** The shape every pack follows (other packs may leave keys out; English fills them). */
export type TranslationPack = typeof en;
