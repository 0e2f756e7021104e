// SPDX-License-Identifier: MIT
// Demo novel: a girl spends a summer with the grandfather she has never met on a Maine lighthouse island.

import type { StoryCharacter, StoryChapter, StoryContent } from "@/records/storyContent";

const characters: StoryCharacter[] = [
  {
    name: "Wren Calloway",
    role: "Protagonist",
    age: "12",
    description:
      "A sharp, list-making city kid from Boston who trusts facts more than people and is sent to spend the summer with a grandfather she has never met.",
    physicalDescription:
      "Small for her age, with a choppy brown bob she cut herself, a chipped front tooth and a yellow rain jacket two sizes too big.",
    backstory:
      "Raised by her mother Nora in a third-floor apartment above a laundromat. She knows her grandfather only as a name her mother will not say at dinner.",
    motivation:
      "To find out why her mother left the island at eighteen and never went back, and to prove she can be trusted with a true thing.",
    arc: "From a girl who collects facts to keep people at a distance to one who learns that the truth matters most when it is shared with care.",
    portraitUrl: "",
    portraitPrompt:
      "Watercolor portrait of a twelve-year-old girl with a choppy brown bob and an oversized yellow rain jacket, standing on wet granite rocks by a lighthouse, soft morning fog, middle grade book illustration",
  },
  {
    name: "Elias Calloway",
    role: "Mentor / Keeper of the Secret",
    age: "78",
    description:
      "The last keeper of Gull Rock Light, who stayed on the island after the lamp was automated and speaks mostly in weather reports.",
    physicalDescription:
      "Tall and stooped, with a white beard trimmed square, hands like old rope and a navy wool cap he wears even in July.",
    backstory:
      "Took over the light in 1978 and tended it unpaid after it was automated. On the night of the October storm in 1984 the light went dark for forty minutes, and the logbook says it never did.",
    motivation:
      "To keep the island, the light and his silence intact, until his granddaughter makes keeping all three impossible.",
    arc: "From a man who believes a lie can hold a family together like a seawall to one who stands up in front of the whole harbor and tells it.",
    portraitUrl: "",
    portraitPrompt:
      "Watercolor portrait of a tall elderly lighthouse keeper with a square white beard and a navy wool cap, weathered hands on a brass railing, lamp room glass behind him, muted blue and gold palette",
  },
  {
    name: "Nora Calloway",
    role: "Wren's Mother",
    age: "44",
    description:
      "A night-shift nurse who left Gull Rock at eighteen and built a careful life in the city, one that never mentions the island.",
    physicalDescription:
      "Wren's eyes and her father's height, scrub tops under a raincoat, a silver compass pendant she never takes off.",
    backstory:
      "Was four on the night of the storm and remembers only the cold and her father's voice. Grew up feeling she came second to the light.",
    motivation: "To give Wren a family without having to go home herself.",
    arc: "From a daughter who left rather than ask the question to one who comes back to hear the answer.",
    portraitUrl: "",
    portraitPrompt:
      "Watercolor portrait of a tired woman in her forties wearing nurse's scrubs under a raincoat, a silver compass pendant at her throat, standing on a ferry deck, grey harbor light",
  },
  {
    name: "Jonah Pike",
    role: "Friend / Foil",
    age: "12",
    description:
      "A harbor kid who sells bait to tourists, knows every tide by heart and has been told all his life that a Calloway ruined his family.",
    physicalDescription:
      "Sunburned and gangly, with salt-stiff curls, rubber boots patched with duct tape and a laugh that comes out too loud.",
    backstory:
      "Lives with his grandfather Walt, who lost his captain's licence after the Margaret Ann ran aground on Gull Ledge in 1984.",
    motivation: "To see his grandfather's name cleared before the old man runs out of time.",
    arc: "From a boy who wants someone to blame to one who chooses to forgive the person he blamed.",
    portraitUrl: "",
    portraitPrompt:
      "Watercolor portrait of a sunburned twelve-year-old boy with salt-stiff curls and patched rubber boots holding a bait bucket on a wooden wharf, fishing boats behind him",
  },
];

const chapters: StoryChapter[] = [
  {
    title: "The Last Ferry",
    summary:
      "Wren arrives in Port Ember on the last ferry of the day and meets the grandfather who does not know how to greet her.",
    scenes: [
      {
        title: "Crossing",
        summary:
          "Wren rides the ferry alone with her list of facts about Maine and a letter she is not supposed to open.",
        mood: "Uneasy",
        povCharacter: "Wren Calloway",
        location: "Port Ember Harbor",
        conflict: "Wren against her fear of being unwanted",
      },
      {
        title: "A Man Made of Weather",
        summary:
          "Elias meets her on the wharf, says the wind is backing to the south-west and carries her bag to his skiff without a word more.",
        mood: "Awkward",
        povCharacter: "Wren Calloway",
        location: "Port Ember Harbor",
        conflict: "Two strangers who share a name and nothing else",
      },
    ],
  },
  {
    title: "Rules of the Rock",
    summary: "Elias gives Wren seven rules for living on Gull Rock. The seventh is a door she may not open.",
    scenes: [
      {
        title: "Seven Rules",
        summary:
          "Over canned beans Elias recites the rules: tides, fog, the stairs, the cistern, the radio, the lamp and the locked room.",
        mood: "Stern",
        povCharacter: "Wren Calloway",
        location: "The Keeper's Cottage",
        conflict: "Wren's curiosity against Elias's need for order",
      },
      {
        title: "The Locked Room",
        summary:
          "Wren finds the padlocked storeroom at the base of the tower and hears the old man pacing in front of it after midnight.",
        mood: "Eerie",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "A mystery that will not let her sleep",
      },
    ],
  },
  {
    title: "One Hundred and Eleven Steps",
    summary:
      "Elias takes Wren up the tower and shows her the lens he still polishes though no one asks him to.",
    scenes: [
      {
        title: "The Lamp Room",
        summary:
          "At the top of the iron stairs Wren sees the Fresnel lens catch the sunrise and, for one moment, sees her grandfather smile.",
        mood: "Wondrous",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "Wren's guardedness against a growing wonder",
      },
    ],
  },
  {
    title: "Port Ember",
    summary:
      "On her first trip to town Wren meets Jonah Pike and learns that her family name is a bad word here.",
    scenes: [
      {
        title: "The Boy with the Bait Bucket",
        summary:
          "Jonah sells Wren a bucket of sea worms she does not want and then refuses her money when he hears her last name.",
        mood: "Prickly",
        povCharacter: "Wren Calloway",
        location: "Port Ember Harbor",
        conflict: "Jonah's inherited grudge against Wren",
      },
      {
        title: "Whispers at the Chandlery",
        summary:
          "In the ship's chandlery two old fishermen go quiet when Wren walks in, and one of them says the word 'Margaret Ann'.",
        mood: "Tense",
        povCharacter: "Wren Calloway",
        location: "Port Ember Harbor",
        conflict: "A town that remembers something Wren does not",
      },
    ],
  },
  {
    title: "The Logbooks",
    summary: "Wren reads forty years of her grandfather's logbooks and finds one night missing.",
    scenes: [
      {
        title: "Forty Years of Weather",
        summary:
          "On a rainy afternoon Elias lets Wren read the keeper's logbooks, each day written in the same square pencil hand.",
        mood: "Quiet",
        povCharacter: "Wren Calloway",
        location: "The Keeper's Cottage",
        conflict: "Wren's hunger for answers against pages of wind and tide",
      },
      {
        title: "The Missing Night",
        summary:
          "The entry for the 14th of October 1984 is in different ink, too neat, and page twenty-nine has been cut out with a razor.",
        mood: "Suspenseful",
        povCharacter: "Wren Calloway",
        location: "The Keeper's Cottage",
        conflict: "The record against the truth",
      },
    ],
  },
  {
    title: "Fog",
    summary: "A fog bank swallows the island and Elias shows Wren why a keeper never trusts a quiet sea.",
    scenes: [
      {
        title: "The Horn",
        summary:
          "When the automatic fog signal fails, Elias and Wren sound the old hand horn every thirty seconds until a lobster boat finds its way home.",
        mood: "Urgent",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "Keeping a boat off the ledge with nothing but their arms",
      },
    ],
  },
  {
    title: "Walt Pike",
    summary:
      "Jonah takes Wren to meet his grandfather, the captain the harbor blamed for the wreck on Gull Ledge.",
    scenes: [
      {
        title: "The Man on the Wharf",
        summary:
          "Walt Pike mends nets on the end of the town wharf and tells Wren the light was dark that night, whatever the record says.",
        mood: "Somber",
        povCharacter: "Wren Calloway",
        location: "Port Ember Harbor",
        conflict: "Walt's word against Elias's logbook",
      },
      {
        title: "A Name Worn Smooth",
        summary:
          "Jonah shows Wren the brass nameplate of the Margaret Ann, kept on the family mantel like a headstone.",
        mood: "Melancholy",
        povCharacter: "Jonah Pike",
        location: "Port Ember Harbor",
        conflict: "Jonah's loyalty against his new friendship",
      },
    ],
  },
  {
    title: "The Letter",
    summary: "Wren opens the letter her mother told her not to read.",
    scenes: [
      {
        title: "Mom's Handwriting",
        summary:
          "The letter is addressed to Elias. It says only: 'I was four. I remember the cold. Tell her what you never told me.'",
        mood: "Aching",
        povCharacter: "Wren Calloway",
        location: "The Keeper's Cottage",
        conflict: "Wren's guilt at reading it against what it tells her",
      },
      {
        title: "What Nora Never Said",
        summary:
          "On the phone from her night shift Nora refuses to explain, and Wren hangs up on her for the first time in her life.",
        mood: "Raw",
        povCharacter: "Wren Calloway",
        location: "The Keeper's Cottage",
        conflict: "Mother and daughter each protecting the other badly",
      },
    ],
  },
  {
    title: "The Nor'easter",
    summary:
      "A late-summer storm traps Wren and Elias on the island, and the old man relives the night he has hidden.",
    scenes: [
      {
        title: "Storm Watch",
        summary:
          "As waves break over the cistern, Elias keeps watch in the lamp room all night and calls Wren by her mother's name.",
        mood: "Frightening",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "The storm outside and the one inside Elias",
      },
    ],
  },
  {
    title: "The Brass Key",
    summary: "After the storm Wren finds the brass winding key and what it opens.",
    scenes: [
      {
        title: "Inside the Pedestal",
        summary:
          "The storm loosens a panel in the lens pedestal; behind it Wren finds a brass key wrapped in oilcloth.",
        mood: "Thrilling",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "Wren's promise to obey the seventh rule",
      },
      {
        title: "Page Twenty-Nine",
        summary:
          "The key opens the locked room. In a biscuit tin Wren finds the missing page, written in shaking pencil: 'Light dark 11:20 to 12:00. Went for Nora.'",
        mood: "Stunned",
        povCharacter: "Wren Calloway",
        location: "The Keeper's Cottage",
        conflict: "A truth that will hurt everyone she cares about",
      },
    ],
  },
  {
    title: "The Truth in Pencil",
    summary: "Elias tells Wren what happened on the night of the 1984 storm.",
    scenes: [
      {
        title: "Elias Tells It",
        summary:
          "At the kitchen table, with the page between them, Elias admits he left the light to search for his daughter in the storm.",
        mood: "Confessional",
        povCharacter: "Elias Calloway",
        location: "The Keeper's Cottage",
        conflict: "Forty years of silence against one granddaughter's question",
      },
      {
        title: "The Girl on the Rocks",
        summary:
          "In his memory four-year-old Nora wanders out after the cat; he finds her on the rocks as the generator dies and carries her home in the dark.",
        mood: "Heartbreaking",
        povCharacter: "Elias Calloway",
        location: "Gull Rock Light",
        conflict: "A father choosing between his child and every boat at sea",
      },
    ],
  },
  {
    title: "Choosing",
    summary: "Wren must decide whether the page belongs to her family or to the Pikes.",
    scenes: [
      {
        title: "Jonah's Anger",
        summary:
          "Wren tells Jonah, and he throws the bait bucket into the harbor and tells her a Calloway always picks a Calloway.",
        mood: "Bitter",
        povCharacter: "Jonah Pike",
        location: "Port Ember Harbor",
        conflict: "Friendship against forty years of blame",
      },
      {
        title: "Wren Decides",
        summary:
          "Alone in the lamp room Wren writes a new list, not of facts but of the people the truth would help.",
        mood: "Resolute",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "Loyalty to her grandfather against fairness to Walt",
      },
    ],
  },
  {
    title: "The Harbor Meeting",
    summary: "At the town's Lighthouse Day meeting, Elias stands up.",
    scenes: [
      {
        title: "Elias Stands Up",
        summary:
          "In the grange hall Elias reads page twenty-nine aloud and asks Walt Pike's forgiveness in front of everyone who blamed him.",
        mood: "Cathartic",
        povCharacter: "Wren Calloway",
        location: "Port Ember Harbor",
        conflict: "A proud man against his own shame",
      },
    ],
  },
  {
    title: "Light Again",
    summary: "Nora comes home, and the three Calloways keep one last watch together.",
    scenes: [
      {
        title: "Nora Comes Home",
        summary:
          "Nora steps off the ferry, and Elias tells her the one thing he never said: that he chose her, and he would again.",
        mood: "Tender",
        povCharacter: "Nora Calloway",
        location: "Port Ember Harbor",
        conflict: "A daughter's anger against a father's apology",
      },
      {
        title: "The Last Watch",
        summary:
          "On Wren's final night the lamp turns above them, Walt's grandson rows out with a pie, and Wren writes the day's entry in the logbook herself.",
        mood: "Hopeful",
        povCharacter: "Wren Calloway",
        location: "Gull Rock Light",
        conflict: "Letting go of the summer",
      },
    ],
  },
];

const sampleChapterText = `The ferry smelled like diesel and wet dogs, and Wren Calloway had already decided she hated Maine.

She sat on her duffel bag at the very back of the deck and read her list again. Fact one: Maine has more than three thousand miles of coastline. Fact two: her grandfather had lived on one rock of it for forty-six years. Fact three: she had never met him, and her mother had cried in the car and said it was only for the summer.

The island came out of the fog all at once, the way bad news does. A white tower. A red roof. A man on the wharf below it, tall and bent like a question mark, who did not wave.

"Wind's backing south-west," he said when she stepped off the boat. That was all. Then he picked up her bag as if it weighed nothing and walked away, and Wren understood that she was supposed to follow.`;

const translationSample = `El ferry olía a gasóleo y a perro mojado, y Wren Calloway ya había decidido que odiaba Maine.

Se sentó sobre su bolsa de viaje al fondo de la cubierta y volvió a leer su lista. Dato uno: Maine tiene más de tres mil millas de costa. Dato dos: su abuelo llevaba cuarenta y seis años viviendo en una de sus rocas. Dato tres: nunca lo había visto, y su madre había llorado en el coche y le había dicho que solo sería por el verano.

La isla salió de la niebla de golpe, como llegan las malas noticias. Una torre blanca. Un tejado rojo. Un hombre en el muelle, alto y encorvado como un signo de interrogación, que no saludó.

—El viento está rolando al suroeste —dijo cuando ella bajó del barco. Nada más. Después levantó la bolsa como si no pesara nada y echó a andar, y Wren comprendió que se esperaba que lo siguiera.`;

const developmentalEditResponse = `# Developmental Edit: The Last Lighthouse Keeper

## Overview

*The Last Lighthouse Keeper* is a quiet, weather-soaked middle grade novel with a strong emotional engine: a girl who trusts facts, a grandfather who has lied in writing for forty years, and a mother who left rather than ask. The premise is clear from the first page and the setting does real work: the island is not a backdrop but a pressure, cutting Wren off from the city habits that let her keep people at arm's length. The central mystery (the missing night of the 14th of October 1984) is planted early, paid off late and tied to a moral choice rather than a villain, which is exactly the kind of mystery that suits this age group and this genre.

The manuscript is strongest when it stays close to Wren's list-making mind and lets small physical details carry feeling: the biscuit tin, the square pencil hand, the yellow jacket two sizes too big. It is weakest in the middle third, where the story circles the secret without tightening, and in a handful of places where adult characters explain the theme instead of living it. None of this requires a structural rebuild. The notes below are about sharpening what is already here.

## What Is Working

### Voice

Wren's voice is the book's greatest asset. Her lists are funny, defensive and revealing all at once ("Fact three: she had never met him"), and the device earns its place because it changes: by the end she writes a list of people instead of facts. Protect this. Resist any temptation to smooth her sentences into a more conventional lyrical register; the slightly clipped rhythm is what makes her feel twelve and not thirty.

### Setting as Character

Gull Rock is vivid and specific. The hundred and eleven steps, the cistern, the hand horn, the way the fog "comes out all at once, the way bad news does" all give readers a place they could draw a map of. The fog chapter in particular is a set piece that teaches the reader the stakes of a dark light before the reader knows why that matters, which is elegant foreshadowing.

### The Secret

The choice to make Elias's lie one of love rather than cowardice is the right one for this readership. Middle grade readers can hold moral complexity when it is anchored in something they understand, and "he went to find his little girl" is something every reader understands. It also makes the Pikes' injury real without making Elias a monster, so the ending can be both a confession and a reconciliation.

### Jonah

Jonah is a well-built foil. He wants the same thing Wren wants (the truth) for the opposite reason (to blame, not to understand), and his bait bucket is a lovely recurring object. His outburst in "Jonah's Anger" is one of the most honest scenes in the book.

## Structural Notes

### The First Act Is Slightly Long

Chapters one to four establish Wren, Elias, the island and the town, and each of them is good. But the inciting discovery, the missing logbook page, does not arrive until chapter five. In a middle grade novel of this length that is late. Readers need a question to carry them, and "why is this man so strange" is not quite strong enough on its own.

**Suggestion:** move a hint of the logbook forward. Wren could glimpse the shelf of logbooks in chapter two, and the seventh rule could be tied to them explicitly ("You don't touch the logbooks in the locked room"). That way the locked room and the logbooks become one mystery rather than two, and chapter five becomes a payoff instead of a beginning.

### The Middle Sags Between the Fog and the Storm

Chapters six to eight contain strong scenes, but their order weakens the rising action. The fog chapter is a peak; the Walt Pike chapter is a second, quieter revelation; the letter is a third. Each one restarts the tension rather than building on the one before.

**Suggestion:** consider moving the letter earlier, perhaps to the end of chapter five, so that Wren reads "Tell her what you never told me" on the same night she discovers the missing page. The two discoveries would then multiply each other. The fog chapter would become the first test of the bond between Wren and Elias, and Walt's account would land as the contradiction that forces Wren to choose whom to believe.

### The Storm Needs More Agency from Wren

"Storm Watch" is atmospheric and frightening, but Wren is mostly a witness. Elias calls her by her mother's name, which is a superb moment, yet Wren does nothing with it. The climax of the middle should turn on a choice she makes.

**Suggestion:** let Wren do something active and slightly disobedient during the storm: climb to the lamp room against the rules to bring him the radio, or hold the flashlight while he resets a breaker. Her action should be what loosens the pedestal panel, so that the discovery of the key is a consequence of her courage rather than a coincidence of the weather.

### The Confession Comes at the Right Time

Chapter eleven is well placed. The two-scene structure (Elias tells it, then the flashback of the girl on the rocks) is effective, and switching to Elias's point of view for the memory is a justified break from the close third on Wren. Signal it clearly, perhaps with the date as a heading, so younger readers do not lose their footing.

### The Ending Risks Being Too Neat

The final three chapters resolve the Pike injury, the Nora estrangement and Wren's arc one after another, each with a warm scene. The emotional logic is sound, but the sequence can feel like a list of bows being tied. Readers of literary middle grade appreciate a little weather left in the sky.

**Suggestions:**

- Let Walt's forgiveness be partial. He can accept the apology and still say he needs time. The pie Jonah brings in the last scene would then carry more weight as the first step rather than the last.
- Give Nora one line of anger in "Nora Comes Home" that Elias cannot answer. He should not have the perfect words; he should have the right ones, badly said.
- Consider ending on the logbook entry Wren writes, rather than on a description of the light. Her handwriting in that book is the image the whole novel has been reaching for.

## Character Notes

### Wren Calloway

Wren's goal is clear and her flaw is specific, which is rare and welcome. Two small adjustments would deepen her:

1. **Show the cost of her lists.** Early on, let one of her facts be wrong and let her refuse to correct it. Readers will enjoy watching her learn that being right and being honest are not the same thing.
2. **Give her a private want under the public one.** She says she wants to know why her mother left. Underneath, she wants to know whether she herself would be worth coming back for. One line in the lamp room could make this visible without stating it.

### Elias Calloway

Elias is compelling but occasionally too wise. In two or three places he delivers a neat line about the sea and the truth that sounds like the author. Trust his silences more. A man who has spoken mostly in weather reports for forty years should find it hard to say anything direct, and that difficulty is more moving than eloquence.

His relationship to the light itself could be sharper. We know he still polishes the lens. We could also see him check the automated lamp every night at 11:20, the minute it went dark in 1984, without ever saying why. Readers who notice will feel clever when the page is found.

### Nora Calloway

Nora is mostly offstage, which is right, but her phone call in chapter eight is the only time we hear her, and she mostly refuses to speak. Give her one concrete memory in that call, something small (the smell of kerosene, a song her father whistled), so that when she comes home readers already feel her as a person and not just as a reason.

### Jonah Pike

Jonah's turn from anger to forgiveness happens offstage between chapters twelve and fourteen. That is a missed scene. Even a page where he watches Elias speak in the grange hall, from Jonah's point of view, would let readers see him change rather than be told he has.

### Walt Pike

Walt is a secondary character but a vital one. His insistence that the light was dark is the book's central contradiction. Make sure readers see what the blame cost him: the lost licence, the sold boat, the brass nameplate on the mantel. You have the nameplate; consider adding one detail of present hardship (a bill, a medicine bottle, a borrowed skiff) so the stakes of clearing his name are immediate.

## Pacing and Scene Craft

- **Scene openings:** several scenes open with weather. It suits the book, but vary it. Try opening one scene mid-dialogue and another on an object.
- **Scene endings:** most scenes end on a strong line. The exceptions are "Forty Years of Weather" and "Mom's Handwriting", which trail off. Cut the last paragraph of each and see whether the previous line is the real ending.
- **Chapter length:** chapters run from roughly two thousand to six thousand words. The long ones are in the middle. Splitting chapter seven ("Walt Pike") into two would improve the rhythm and give the nameplate scene room to breathe.
- **Flashback handling:** apart from chapter eleven, the past arrives through objects and documents, which is the right technique for this age group. Keep it that way.

## Theme

The book is about the difference between a record and the truth, and about how families keep secrets to protect each other and end up hurting each other instead. These themes are present in every chapter without being announced, which is a real achievement. The one exception is the harbor meeting, where a town elder summarises the lesson. Cut that speech. Elias reading page twenty-nine aloud says everything, and the silence afterward will say the rest.

A secondary theme, inheritance, could be drawn out a little more. Wren inherits her grandfather's habit of writing things down; Jonah inherits his grandfather's grudge; Nora inherited the silence and passed it to Wren. A single moment where Wren notices the first of these (her square pencil letters look like his) would tie the threads together.

## Market and Audience

At roughly sixty thousand words the manuscript sits at the upper end of middle grade literary fiction, which is acceptable for this subgenre but leaves no room for growth. The revisions suggested here should be close to word-neutral: the scenes added for Jonah and Wren's storm action can be balanced by trimming the first act and the harbor meeting speech.

The book will sit comfortably beside quiet, character-driven middle grade novels about family, grief and place. Its mystery gives it an edge for readers who want a question to chase, and its intergenerational structure will appeal to adult gatekeepers such as teachers and librarians, who often choose books they can read aloud to a class.

## Line-Level Observations

A full line edit is a separate pass, but a few patterns are worth flagging now:

- **Repeated gestures.** Elias "nods slowly" eleven times. Find other ways for him to agree, or let him not answer at all.
- **Filter verbs.** Phrases like "Wren saw that" and "she felt" distance the reader from her close point of view. Most can simply be cut.
- **Adult vocabulary.** A few words (inexorable, susurrus, liminal) are outside Wren's range and pull the reader out of her head.
- **Dialogue tags.** The manuscript mostly uses "said", which is good. The few exceptions ("he intoned", "she expostulated") stand out; replace them.

## Summary of Recommendations

1. Tie the seventh rule to the logbooks and plant them in chapter two.
2. Move the letter to the end of chapter five so the two discoveries land together.
3. Give Wren an active, rule-breaking choice in the storm that leads to the key.
4. Label the flashback in chapter eleven with its date.
5. Let Walt's forgiveness be partial and Nora's anger be real.
6. Add a short scene from Jonah's point of view during the harbor meeting.
7. Cut the town elder's speech and trust the silence.
8. End on the entry Wren writes in the logbook.

## Closing Thoughts

This is a tender, well-made book with a clear heart and an unusually strong voice. Its problems are problems of sequence and emphasis, not of concept, and they are very fixable. The image of a girl writing her own line in a logbook her grandfather falsified is a genuinely moving ending, and the revisions above are all in service of making readers feel they have earned it alongside her. I look forward to the next draft.`;

const lineEditResponse = `**Sentence 1**
**Original:** The ferry smelled like diesel and wet dogs, and Wren Calloway had already decided she hated Maine.
**Rewrite:** The ferry smelled of diesel and wet dog, and Wren Calloway had already decided she hated Maine.
**Why:** "Wet dog" names a single familiar smell, and "smelled of" reads more cleanly than "smelled like" in narration.

**Sentence 2**
**Original:** She sat on her duffel bag at the very back of the deck and read her list again.
**Rewrite:** She sat on her duffel at the back of the deck and read her list again.
**Why:** "Very" adds nothing, and "duffel" alone is clear, which gives the line a brisker, more twelve-year-old rhythm.

**Sentence 3**
**Original:** The island came out of the fog all at once, the way bad news does.
**Rewrite:** The island rose out of the fog all at once, the way bad news does.
**Why:** "Rose" gives the island weight and movement; "came out" is flat beside so strong a simile.

**Sentence 4**
**Original:** A man on the wharf below it, tall and bent like a question mark, who did not wave.
**Rewrite:** Below it, on the wharf, stood a man bent like a question mark. He did not wave.
**Why:** Splitting the fragment gives "He did not wave" its own beat, so the snub hits harder.

**Sentence 5**
**Original:** Then he picked up her bag as if it weighed nothing and walked away, and Wren understood that she was supposed to follow.
**Rewrite:** Then he lifted her bag as if it weighed nothing and walked off, and Wren understood she was meant to follow.
**Why:** Dropping "that" and choosing "meant to" tightens the close of the paragraph without changing its meaning.`;

const copyEditResponse = `The ferry smelled like diesel and wet dogs, and Wren Calloway had already decided she hated Maine.

She sat on her duffel bag at the very back of the deck and read her list again. Fact one: Maine has more than 3,000 miles of coastline. Fact two: her grandfather had lived on one rock of it for forty-six years. Fact three: she had never met him, and her mother had cried in the car and said it was only for the summer.

The island came out of the fog all at once, the way bad news does. A white tower. A red roof. A man on the wharf below it, tall and bent like a question mark, who did not wave.

"Wind's backing southwest," he said when she stepped off the boat. That was all. Then he picked up her bag as if it weighed nothing and walked away, and Wren understood that she was supposed to follow.

Editorial Notes and Queries:
- Changed "three thousand miles" to "3,000 miles" in Wren's list, since she is quoting a fact; please confirm you prefer numerals in the lists throughout.
- Changed "south-west" to "southwest" to follow American style; query whether a nautical convention is intended.
- The sentence fragments in paragraph three are kept as deliberate style.
- Query: Elias has lived on the island for forty-six years; please confirm this agrees with the year he became keeper in chapter two.`;

export const lighthouseKeeper: StoryContent = {
  title: "The Last Lighthouse Keeper",
  genre: "Middle Grade",
  subGenre: "Literary Fiction",
  targetWordCount: 60000,
  logline:
    "When twelve-year-old Wren is sent to spend the summer with the lighthouse-keeper grandfather she has never met, she uncovers a missing logbook page that could clear a disgraced fisherman's name and break her own family apart.",
  characters,
  locations: [
    {
      name: "Gull Rock Light",
      type: "Lighthouse",
      description:
        "A white conical tower with a red iron lantern room on a granite island two miles off the Maine coast, automated in 1989 and still tended by its last keeper.",
      geography:
        "Bare granite ledges, a single cove on the lee side, Gull Ledge running half a mile south just under the surface at high tide.",
      culture:
        "The keepers' logbooks, the weather written down every day at dawn and dusk, the rule that the light comes first.",
      history:
        "Built in 1857; the fourth-order Fresnel lens was installed in 1902. On the 14th of October 1984 the light went dark for forty minutes, and the record says it did not.",
      significance:
        "Where the secret was hidden and where Wren finds it: the tower is both the lie and the truth of the book.",
      imageUrl: "",
      imagePrompt:
        "Watercolor of a white lighthouse with a red lantern room on a granite island at dawn, fog lifting off a calm grey sea, gulls, middle grade book illustration",
    },
    {
      name: "The Keeper's Cottage",
      type: "House",
      description:
        "A small shingled cottage joined to the tower by a covered walkway, with a woodstove, a shelf of forty-six logbooks and a storeroom that stays padlocked.",
      geography:
        "At the foot of the tower on the island's only level ground, above the cistern and the boat ramp.",
      culture:
        "Canned beans on Tuesdays, the radio on at six for the marine forecast, no talking during the forecast.",
      history: "Nora grew up here until she left at eighteen; her room has not been touched since.",
      significance:
        "The family's home and the place where the truth is finally spoken aloud at the kitchen table.",
      imageUrl: "",
      imagePrompt:
        "Watercolor of a small weathered shingled cottage joined to a lighthouse by a covered walkway, a lit kitchen window, stormy evening sky",
    },
    {
      name: "Port Ember Harbor",
      type: "Town",
      description:
        "A working fishing harbor with a ferry landing, a ship's chandlery, a grange hall and a town wharf where the old men mend nets.",
      geography:
        "A deep harbor in a granite bay, two miles across the water from Gull Rock, whose light sweeps the town every six seconds.",
      culture:
        "Lobster boats, a Lighthouse Day festival every August, and long memories about who wrecked and why.",
      history:
        "The Margaret Ann, Walt Pike's boat, ran aground on Gull Ledge in the 1984 storm; the inquiry blamed her captain.",
      significance:
        "Where the consequences of the lie live, and where Elias finally tells the truth in public.",
      imageUrl: "",
      imagePrompt:
        "Watercolor of a small Maine fishing harbor with lobster boats, a wooden wharf stacked with traps and a distant lighthouse on an island, late afternoon light",
    },
  ],
  worldItems: [
    {
      name: "The 1984 Logbook",
      type: "Document",
      description:
        "The keeper's logbook for 1984, bound in green cloth, whose entry for the 14th of October is written in a different ink and whose page twenty-nine has been cut out.",
      properties:
        "Square pencil entries at dawn and dusk; one entry in blue ink, too neat; a razor-straight gap where a page was removed.",
      history:
        "Written by Elias every day since 1978. The false entry was written the morning after the storm.",
      significance: "The record of the lie and the first clue that sets Wren's mystery in motion.",
      imageUrl: "",
      imagePrompt:
        "Watercolor close-up of an old green cloth logbook open on a wooden table, pencil entries, a cut-out page, a brass oil lamp beside it",
    },
    {
      name: "The Brass Winding Key",
      type: "Key",
      description:
        "A heavy brass key once used to wind the lens clockwork, wrapped in oilcloth and hidden inside the lens pedestal.",
      properties:
        "Fits both the old clockwork and the padlock on the storeroom, which Elias re-keyed to match it in 1984.",
      history:
        "Hidden by Elias the week after the storm, so that the truth would be locked away but never destroyed.",
      significance: "What opens the locked room and leads Wren to the missing page.",
      imageUrl: "",
      imagePrompt:
        "Watercolor of a heavy antique brass key lying on a folded piece of oilcloth, soft light from a lighthouse lens behind it",
    },
  ],
  chapters,
  timelineEvents: [
    {
      title: "Gull Rock Light is built",
      description: "The tower and cottage are raised on Gull Rock to guard Gull Ledge.",
      dateInStory: "1857",
      characterNames: [],
    },
    {
      title: "Elias becomes keeper",
      description: "Elias Calloway takes over the light at thirty-two with his wife June.",
      dateInStory: "1978",
      characterNames: ["Elias Calloway"],
    },
    {
      title: "Nora is born",
      description: "Nora Calloway is born in the cottage during a February blizzard.",
      dateInStory: "1980",
      characterNames: ["Nora Calloway", "Elias Calloway"],
    },
    {
      title: "The October storm",
      description:
        "The light goes dark for forty minutes while Elias searches for Nora on the rocks; the Margaret Ann strikes Gull Ledge.",
      dateInStory: "14 October 1984",
      characterNames: ["Elias Calloway", "Nora Calloway"],
    },
    {
      title: "The inquiry",
      description:
        "The inquiry accepts the logbook's word that the light burned and blames Walt Pike's navigation.",
      dateInStory: "December 1984",
      characterNames: ["Elias Calloway"],
    },
    {
      title: "Automation",
      description: "The light is automated; Elias is allowed to stay on as caretaker.",
      dateInStory: "1989",
      characterNames: ["Elias Calloway"],
    },
    {
      title: "Nora leaves the island",
      description: "At eighteen Nora takes the ferry to the mainland and does not come back.",
      dateInStory: "1998",
      characterNames: ["Nora Calloway", "Elias Calloway"],
    },
    {
      title: "Wren arrives",
      description: "Wren takes the last ferry to Port Ember to spend the summer with her grandfather.",
      dateInStory: "June, the present",
      characterNames: ["Wren Calloway", "Elias Calloway"],
    },
    {
      title: "Lighthouse Day",
      description:
        "At the harbor meeting Elias reads page twenty-nine aloud and asks Walt Pike's forgiveness.",
      dateInStory: "August, the present",
      characterNames: ["Elias Calloway", "Wren Calloway", "Jonah Pike"],
    },
  ],
  mindMap: {
    name: "The Last Lighthouse Keeper -- Story Map",
    centralIdea: "A record is not the truth",
    branches: [
      {
        label: "Family Secrets",
        x: 450,
        y: 80,
        children: [
          { label: "The missing page", x: 700, y: 25 },
          { label: "Nora's silence", x: 730, y: 80 },
          { label: "The locked room", x: 700, y: 135 },
        ],
      },
      {
        label: "The Sea",
        x: 450,
        y: 240,
        children: [
          { label: "Fog and the hand horn", x: 700, y: 213 },
          { label: "The nor'easter", x: 730, y: 267 },
        ],
      },
      {
        label: "Truth and Blame",
        x: 450,
        y: 400,
        children: [
          { label: "Walt Pike's lost licence", x: 700, y: 373 },
          { label: "The harbor meeting", x: 730, y: 427 },
        ],
      },
      {
        label: "Coming of Age",
        x: 450,
        y: 560,
        children: [
          { label: "Wren's lists", x: 700, y: 505 },
          { label: "Friendship with Jonah", x: 730, y: 560 },
          { label: "Writing in the logbook", x: 700, y: 615 },
        ],
      },
    ],
  },
  plotForks: [
    {
      name: "What Wren does with the page",
      description: "Wren holds the missing page that could clear Walt Pike and shame her grandfather.",
      paths: [
        {
          name: "She gives it to Jonah",
          description: "Wren takes the page to the Pikes before Elias is ready.",
          consequences: "Walt is cleared, but Elias feels betrayed and the family breaks again.",
        },
        {
          name: "She asks Elias to tell it",
          description: "Wren gives her grandfather the chance to speak for himself at the harbor meeting.",
          consequences: "A slower, harder road that lets all three families heal together.",
        },
      ],
    },
    {
      name: "Whether Nora comes home",
      description: "After Elias's confession, Wren calls her mother.",
      paths: [
        {
          name: "Nora stays away",
          description: "Nora hears the truth on the phone and says she needs time.",
          consequences: "A bittersweet ending: Wren goes home to carry the story between them.",
        },
        {
          name: "Nora takes the ferry",
          description: "Nora arrives on Lighthouse Day and hears her father say it to her face.",
          consequences: "Three generations keep one watch together in the lamp room.",
        },
      ],
    },
  ],
  acts: [
    {
      name: "Act One: The Island",
      number: 1,
      description:
        "Wren arrives, learns the rules of the rock and finds that one night is missing from the logbooks.",
    },
    {
      name: "Act Two: The Missing Night",
      number: 2,
      description:
        "Wren chases the secret through the fog, the town and the storm until the brass key opens the locked room.",
    },
    {
      name: "Act Three: The Light",
      number: 3,
      description:
        "Elias confesses, Wren chooses fairness over loyalty, and the truth is told in front of the harbor.",
    },
  ],
  storyBeats: [
    { title: "Wren takes the last ferry", beatType: "opening_image", actNumber: 1 },
    { title: "The entry for the 14th of October is too neat", beatType: "inciting_incident", actNumber: 1 },
    { title: "Wren decides to find the missing page", beatType: "plot_point_1", actNumber: 1 },
    { title: "Walt Pike says the light was dark", beatType: "midpoint", actNumber: 2 },
    { title: "The nor'easter", beatType: "all_is_lost", actNumber: 2 },
    { title: "The brass key opens the locked room", beatType: "plot_point_2", actNumber: 2 },
    { title: "Elias reads page twenty-nine to the harbor", beatType: "climax", actNumber: 3 },
    { title: "Wren writes in the logbook", beatType: "resolution", actNumber: 3 },
  ],
  scaffoldChat: [
    {
      userMessage:
        "I'm writing a middle grade novel about a girl who spends a summer on a Maine lighthouse island with a grandfather she's never met.",
      aiResponse:
        "What a lovely, atmospheric premise. A lighthouse gives you isolation, routine and a built-in symbol of watching and warning. Before we build the outline: what is the grandfather hiding, and why has the girl never met him? The answer to that question is probably your plot.",
    },
    {
      userMessage:
        "Forty years ago the light went dark during a storm because he left it to save his little daughter, and a fisherman was blamed for the wreck that followed. He falsified the logbook.",
      aiResponse:
        "That is a strong secret because it is an act of love and an injustice at the same time. It gives you three generations with a stake in it: the grandfather who lied, the daughter who never knew she was the reason, and the girl who finds out. I would add a friend from the fisherman's family, so that the truth costs your heroine something personal.",
    },
    {
      userMessage: "Yes, the fisherman's grandson. How should it end?",
      aiResponse:
        "Let the girl find the missing page but give the choice of telling it back to her grandfather. The climax is him speaking in public; the resolution is the mother coming home. I'll structure it in three acts across fourteen chapters: arrival and mystery, investigation through fog and storm, then confession and repair. I think I have enough to scaffold the whole book now -- click Generate Scaffold whenever you're ready.",
    },
  ],
  sampleChapterText,
  translationSample,
  developmentalEditResponse,
  devEditFollowUp: {
    question: "How can I give Wren more agency during the storm chapter without making her reckless?",
    response:
      "Give her a task that is hers alone and slightly outside the rules. For example, the radio cuts out and Elias is in the lamp room, so Wren climbs the stairs in the dark to bring him the spare battery. On the way up a wave shakes the tower and she grabs the lens pedestal to steady herself, and the loose panel shifts under her hand. She does not open it yet, because the storm is the priority. She simply remembers. That way her courage causes the discovery, her restraint shows she has learned something from Elias, and the next morning's search is her decision rather than luck.",
  },
  lineEditResponse,
  copyEditResponse,
  coverImageUrl: "",
  coverPrompt:
    "Middle grade literary novel cover: a small girl in an oversized yellow rain jacket stands on dark granite rocks looking up at a white lighthouse whose beam cuts through a blue-grey fog, an old brass key glowing faintly in her hand, painterly watercolor style, room at the top for the title",
  queryLetter: `Dear Agent,

Twelve-year-old Wren Calloway trusts facts more than people, which is why she keeps a list of them in her pocket. Fact: her mother has sent her to spend the summer on a Maine lighthouse island. Fact: the grandfather who lives there has never once called. Fact: nobody will tell her why.

On Gull Rock, Elias Calloway speaks mostly in weather reports and keeps one room padlocked. When Wren finds that the logbook entry for a storm forty years ago is written in the wrong ink, and that the next page has been cut out with a razor, she starts to suspect the light her grandfather kept so faithfully once went dark. In the harbor town, her new friend Jonah Pike has grown up hearing that his grandfather wrecked his boat through his own carelessness, and that a Calloway is to blame for everything else.

When a late-summer storm loosens a panel in the lens pedestal and Wren finds a brass key, she has to decide what the truth is for: to punish, to protect, or to bring people home.

THE LAST LIGHTHOUSE KEEPER is a 60,000-word middle grade literary novel about three generations of a family and the secret that kept them apart. It will appeal to readers who love quiet, weather-soaked stories about place and family.

Thank you for your time and consideration.

Sincerely,
Morgan Ellery`,
  synopsis: `Twelve-year-old Wren Calloway, a Boston girl who keeps lists of facts to feel safe, is sent to spend the summer with her grandfather, Elias, the last keeper of Gull Rock Light off the coast of Maine. Her mother, Nora, left the island at eighteen and has never explained why.

Elias is gruff and silent. He gives Wren seven rules, the last of which is never to open the padlocked storeroom. In Port Ember, the harbor town, Wren meets Jonah Pike, who refuses her money when he hears her name: his grandfather Walt lost his captain's licence after his boat, the Margaret Ann, struck Gull Ledge in a 1984 storm.

Reading her grandfather's logbooks, Wren finds that the entry for the night of that storm is in different ink and that the following page has been cut out. Walt insists the light was dark that night. A letter from Nora to Elias says only, "Tell her what you never told me." During a fog, and then a nor'easter, Wren and Elias learn to rely on each other, and in the storm Elias calls Wren by her mother's name.

After the storm, Wren finds a brass key hidden in the lens pedestal. It opens the storeroom, where she discovers the missing page: the light was dark for forty minutes while Elias searched the rocks for four-year-old Nora, who had wandered out after the cat. He lied to protect his job and his family, and Walt Pike paid for it.

Jonah is furious when Wren tells him. Wren asks Elias to tell the truth himself, and on Lighthouse Day he reads the page aloud to the whole harbor and asks Walt's forgiveness. Nora comes home on the ferry and hears, at last, that her father chose her. On her final night, Wren writes the day's entry in the logbook herself.`,
  pitch:
    "A twelve-year-old who trusts only facts spends a summer on a Maine lighthouse island and uncovers the forty-year-old lie her grandfather told to save her mother's life.",
  compTitles: [
    {
      title: "The Thing About Jellyfish",
      author: "Ali Benjamin",
      reason:
        "A fact-collecting girl working through loss and truth in a quiet, literary middle grade voice.",
    },
    {
      title: "Wolf Hollow",
      author: "Lauren Wolk",
      reason: "A young heroine confronting a community's wrongful blame with moral seriousness.",
    },
    {
      title: "Hello, Universe",
      author: "Erin Entrada Kelly",
      reason:
        "Warm, intergenerational middle grade with friendship at its center and a strong sense of place.",
    },
  ],
};
