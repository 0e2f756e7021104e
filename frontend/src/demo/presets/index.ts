// SPDX-License-Identifier: MIT
// The demo novels a writer chooses from; the first one is the default.

import type { DemoPreset } from "../types";

const lighthouseKeeper: DemoPreset = {
  id: "lighthouse-keeper",
  name: "The Last Lighthouse Keeper",
  genre: "Middle Grade Literary Fiction",
  description:
    "A twelve-year-old girl, a grandfather she's never met, and a forty-year-old secret hidden in a Maine lighthouse.",
  content: {
    title: "The Last Lighthouse Keeper",
    genre: "Middle Grade Literary Fiction",
    subGenre: "Family Mystery",
    targetWordCount: 60000,
    logline: "A girl sent to her grandfather's lighthouse uncovers the secret that split her family.",
    characters: [
      {
        name: "Wren Calloway",
        role: "Protagonist",
        age: "12",
        description: "A stubborn, curious girl who keeps lists of everything.",
        physicalDescription: "Freckled, with wind-tangled red hair.",
        backstory: "Raised in Boston by her mother, who never speaks of Maine.",
        motivation: "To learn why her mother left the island.",
        arc: "From guarded to trusting.",
        portraitUrl: "",
        portraitPrompt: "A freckled twelve-year-old girl with red hair on a rocky shore",
      },
    ],
    locations: [
      {
        name: "Gannet Rock Light",
        type: "Lighthouse",
        description: "A granite tower on a windswept island.",
        geography: "A rocky islet two miles off the Maine coast.",
        significance: "Where the family secret is hidden.",
        imageUrl: "",
        imagePrompt: "A granite lighthouse on a rocky islet at dusk",
      },
    ],
    worldItems: [
      {
        name: "The Keeper's Log",
        type: "Document",
        description: "A leather logbook with pages torn out.",
        properties: "Water-stained, written in two hands.",
        significance: "Holds the missing night of 1984.",
        imageUrl: "",
        imagePrompt: "An old leather logbook on a wooden desk",
      },
    ],
    chapters: [
      {
        title: "The Ferry",
        summary: "Wren crosses to the island and meets her grandfather.",
        scenes: [
          {
            title: "Crossing",
            summary: "The ferry ride through fog.",
            mood: "Uneasy",
            povCharacter: "Wren Calloway",
            location: "Gannet Rock Light",
            conflict: "Wren does not want to be sent away.",
          },
        ],
      },
      {
        title: "The Torn Pages",
        summary: "Wren finds the keeper's log with pages missing.",
        scenes: [],
      },
    ],
    timelineEvents: [
      {
        title: "The storm of 1984",
        description: "The night the light went dark.",
        dateInStory: "October 1984",
        characterNames: ["Wren Calloway"],
      },
    ],
    mindMap: {
      name: "Secrets of Gannet Rock",
      centralIdea: "What happened the night the light went dark?",
      branches: [{ label: "The log", x: 400, y: 150, children: [{ label: "Torn pages", x: 550, y: 100 }] }],
    },
    plotForks: [
      {
        name: "Tell or keep the secret",
        description: "Wren learns the truth before her grandfather knows she has.",
        paths: [
          { name: "She tells", description: "Wren confronts him.", consequences: "A rift, then healing." },
        ],
      },
    ],
    acts: [{ name: "Arrival", number: 1, description: "Wren comes to the island." }],
    storyBeats: [{ title: "Opening Image", beatType: "opening", actNumber: 1 }],
    scaffoldChat: [
      {
        userMessage: "A girl spends a summer at her grandfather's lighthouse.",
        aiResponse: "Lovely premise. What secret does the lighthouse keep?",
      },
    ],
    sampleChapterText: "The ferry horn sounded twice, and Wren pressed her list against her chest.",
    translationSample: "La bocina del ferry sonó dos veces, y Wren apretó su lista contra el pecho.",
    developmentalEditResponse: "## Overall\n\nThe opening establishes Wren's voice with confidence.",
    devEditFollowUp: {
      question: "Is the opening too slow?",
      response: "No: the fog and the ferry build the unease the chapter needs.",
    },
    lineEditResponse:
      "**Sentence 1**\nOriginal: The ferry horn sounded twice.\nRewrite: The ferry horn blew twice.\nWhy: A stronger verb.",
    copyEditResponse:
      'The ferry horn sounded twice, and Wren pressed her list to her chest.\n\nEditorial Notes and Queries:\n- Changed "against" to "to".',
    coverImageUrl: "",
    coverPrompt: "A granite lighthouse at dusk, a girl on the rocks below",
    queryLetter: "Dear Agent,\n\nTwelve-year-old Wren Calloway keeps lists of everything.",
    synopsis: "Wren Calloway is sent to her grandfather's lighthouse, where she finds a torn logbook.",
    pitch: "A girl, a lighthouse and a forty-year-old secret.",
    compTitles: [
      {
        title: "Echo Mountain",
        author: "Lauren Wolk",
        reason: "A girl, a wild place and a family in trouble.",
      },
    ],
  },
};

export const demoPresets: readonly DemoPreset[] = [lighthouseKeeper];
