// SPDX-License-Identifier: MIT
// Demo novel: a retelling, in new words, of the 1925 novel of a Long Island summer and a man who wanted to
// repeat the past.

import type { StoryCharacter, StoryChapter, StoryContent } from "@/records/storyContent";

const characters: StoryCharacter[] = [
  {
    name: "Nick Carraway",
    role: "Narrator",
    age: "29",
    description:
      "A bond salesman from the Middle West who rents a cottage in West Egg and becomes the reluctant confidant of everyone around him.",
    physicalDescription:
      "Lean and neatly dressed in a modest grey suit, sandy hair parted with care, the watchful face of a man who listens more than he talks.",
    backstory:
      "Comes from a comfortable Minnesota family, served in the war, and moves east in the spring of 1922 to learn the bond business.",
    motivation:
      "To find a place in the brilliant, restless world of New York without losing his sense of what is decent.",
    arc: "From a fascinated onlooker who reserves judgement to a man disgusted by the carelessness of the rich, who goes home.",
    portraitUrl: "",
    portraitPrompt:
      "Art deco illustration of a young man in a grey 1920s suit standing on a dock at dusk, looking across the water, muted gold and teal palette",
  },
  {
    name: "Jay Gatsby",
    role: "Protagonist / Tragic Hero",
    age: "32",
    description:
      "The mysterious host of West Egg's most extravagant parties, whose fortune and past are the subject of endless rumour.",
    physicalDescription:
      "Tanned, with short-cut hair and a formal smile that seems to believe in you completely; pink suits, silk shirts in every colour.",
    backstory:
      "Born James Gatz to poor farmers in North Dakota, he reinvented himself at seventeen, met Daisy as a young officer in 1917 and made his money afterwards by means no one names.",
    motivation: "To win Daisy back and erase the five years in which she belonged to someone else.",
    arc: "From a man who believes the past can be bought back to one who dies still waiting for a call that never comes.",
    portraitUrl: "",
    portraitPrompt:
      "Art deco illustration of a handsome tanned man in a pale pink 1920s suit on the terrace of a glittering mansion, a green light across the bay behind him",
  },
  {
    name: "Daisy Buchanan",
    role: "Love Interest",
    age: "23",
    description:
      "Nick's cousin, a charming and restless young wife in East Egg whose voice sounds, Gatsby says, full of money.",
    physicalDescription:
      "Slender, in white, with bright eyes, a low thrilling voice and a habit of laughing at her own sadness.",
    backstory:
      "A Louisville belle who fell in love with a penniless officer, then married Tom Buchanan in 1919 after a single night of doubt.",
    motivation: "To be safe, admired and untroubled, and for one summer to feel as she did at eighteen.",
    arc: "From a woman briefly tempted to choose love over security to one who retreats into her money and lets Gatsby take the blame.",
    portraitUrl: "",
    portraitPrompt:
      "Art deco illustration of a young woman in a flowing white 1920s dress on a windy veranda, curtains billowing, pearls, soft pastel light",
  },
  {
    name: "Tom Buchanan",
    role: "Antagonist",
    age: "30",
    description:
      "Daisy's husband, a former college football star of enormous wealth who keeps a mistress in the city and his wife in East Egg.",
    physicalDescription:
      "Broad, powerful and restless, with a hard mouth, arrogant eyes and riding clothes that barely hold him.",
    backstory: "Born into old money in Chicago; his best days were on the football field at New Haven.",
    motivation:
      "To keep everything that is his: his wife, his mistress, his position and the world that made him.",
    arc: "He does not change; he wins, and his winning is the book's verdict on his class.",
    portraitUrl: "",
    portraitPrompt:
      "Art deco illustration of a broad-shouldered man in 1920s riding clothes on a lawn in front of a Georgian mansion, stern expression, polo field behind",
  },
  {
    name: "Jordan Baker",
    role: "Confidante",
    age: "22",
    description:
      "A famous young golfer and Daisy's friend, cool and incurably dishonest, who tells Nick the story of Gatsby and Daisy.",
    physicalDescription: "Tall, straight-backed and sunburned, with grey eyes and a bored, graceful slouch.",
    backstory: "Grew up with Daisy in Louisville; once rumoured to have moved her ball in a tournament.",
    motivation: "To stay amused and never be caught.",
    arc: "From Nick's intriguing companion to the last person he breaks with before leaving the East.",
    portraitUrl: "",
    portraitPrompt:
      "Art deco illustration of a tall athletic young woman in a 1920s golf outfit leaning on a club, cool grey eyes, sunlit golf course",
  },
];

const chapters: StoryChapter[] = [
  {
    title: "West Egg",
    summary:
      "Nick rents a cottage beside a vast mansion, dines with the Buchanans and glimpses his neighbour reaching toward a green light.",
    scenes: [
      {
        title: "A Rented House",
        summary:
          "Nick arrives in West Egg in the spring of 1922 and takes the small house beside Gatsby's mansion.",
        mood: "Hopeful",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "A newcomer in a world that does not yet know his name",
      },
      {
        title: "Dinner in East Egg",
        summary:
          "At the Buchanans' Nick meets Jordan, hears Daisy call her baby a fool on purpose and learns that Tom has a woman in New York.",
        mood: "Glittering",
        povCharacter: "Nick Carraway",
        location: "East Egg",
        conflict: "Beautiful surfaces over a marriage already cracked",
      },
      {
        title: "The Figure on the Lawn",
        summary:
          "Home again, Nick sees a man alone on the next lawn stretching his arms toward a single green light across the bay.",
        mood: "Mysterious",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "A longing Nick cannot yet name",
      },
    ],
  },
  {
    title: "The Valley of Ashes",
    summary: "Tom takes Nick to meet his mistress, and an afternoon party in the city ends in violence.",
    scenes: [
      {
        title: "Wilson's Garage",
        summary:
          "Tom stops at a grimy garage under a faded oculist's billboard and arranges to meet Myrtle Wilson, the owner's wife.",
        mood: "Bleak",
        povCharacter: "Nick Carraway",
        location: "The Valley of Ashes",
        conflict: "Tom's appetite against George Wilson's blindness",
      },
      {
        title: "The Apartment in the City",
        summary:
          "In a cramped apartment the party drinks, quarrels and talks of Gatsby, until Tom breaks Myrtle's nose for saying Daisy's name.",
        mood: "Chaotic",
        povCharacter: "Nick Carraway",
        location: "The Valley of Ashes",
        conflict: "Myrtle's dream of rising against Tom's contempt",
      },
    ],
  },
  {
    title: "The Party",
    summary: "Nick goes to one of Gatsby's parties and meets his host without realising it.",
    scenes: [
      {
        title: "An Invitation",
        summary:
          "A chauffeur in blue brings the only formal invitation anyone has ever received, and Nick walks into the music and champagne.",
        mood: "Dazzling",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "A crowd that gossips about a host it has never met",
      },
      {
        title: "Old Sport",
        summary:
          "A man who served in the same division chats with Nick, then reveals he is Gatsby, and asks Jordan to speak with him alone.",
        mood: "Intriguing",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "Gatsby's charm against the rumours about him",
      },
    ],
  },
  {
    title: "Lunch in the City",
    summary: "Gatsby tells Nick a polished story of his life, and Jordan tells Nick the true one.",
    scenes: [
      {
        title: "The Drive into Town",
        summary:
          "Speeding over the bridge in his cream-coloured car, Gatsby recites his history and introduces Nick to Meyer Wolfsheim.",
        mood: "Unsettling",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "The legend Gatsby tells against the shady company he keeps",
      },
      {
        title: "Jordan's Story",
        summary:
          "Over tea Jordan explains that Daisy loved a young officer named Gatsby in 1917, and that he bought the house to be across the bay from her.",
        mood: "Revealing",
        povCharacter: "Jordan Baker",
        location: "East Egg",
        conflict: "Five lost years against one man's will",
      },
    ],
  },
  {
    title: "Tea",
    summary: "Nick invites Daisy to tea so that Gatsby can see her again.",
    scenes: [
      {
        title: "The Rain",
        summary:
          "Gatsby arrives hours early, nearly leaves, and breaks a clock on the mantel when Daisy walks in out of the rain.",
        mood: "Nervous",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "Five years of imagining against one awkward afternoon",
      },
      {
        title: "The House Across the Bay",
        summary:
          "Gatsby shows Daisy his mansion and throws his shirts in heaps before her until she weeps into them.",
        mood: "Euphoric",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "The dream against the woman who cannot live up to it",
      },
    ],
  },
  {
    title: "James Gatz",
    summary: "The truth of Gatsby's beginnings, and a party that Daisy does not enjoy.",
    scenes: [
      {
        title: "The Boy from North Dakota",
        summary:
          "Nick tells how seventeen-year-old James Gatz rowed out to a millionaire's yacht and became Jay Gatsby.",
        mood: "Wistful",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "A self invented against the self he fled",
      },
      {
        title: "Daisy Does Not Like the Party",
        summary:
          "Tom and Daisy attend a party; Tom sneers, Daisy is appalled by West Egg, and Gatsby insists they can repeat the past.",
        mood: "Deflating",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "Gatsby's belief against Daisy's unease",
      },
    ],
  },
  {
    title: "The Plaza",
    summary: "On the hottest day of the summer everything comes apart.",
    scenes: [
      {
        title: "The Hottest Day",
        summary:
          "At lunch in East Egg Daisy's looks give her away, and Tom insists they all drive into the city.",
        mood: "Oppressive",
        povCharacter: "Nick Carraway",
        location: "East Egg",
        conflict: "A secret no one can hide in the heat",
      },
      {
        title: "The Suite",
        summary:
          "In a hotel suite Tom exposes Gatsby's bootlegging, Daisy cannot say she never loved Tom, and Gatsby's hope collapses.",
        mood: "Explosive",
        povCharacter: "Nick Carraway",
        location: "East Egg",
        conflict: "Old money against new",
      },
      {
        title: "The Yellow Car",
        summary:
          "Driving home, Gatsby's car strikes and kills Myrtle Wilson in the valley of ashes; it does not stop.",
        mood: "Tragic",
        povCharacter: "Nick Carraway",
        location: "The Valley of Ashes",
        conflict: "Carelessness with a life",
      },
    ],
  },
  {
    title: "The Vigil",
    summary: "Gatsby waits all night outside the Buchanans' house and tells Nick about Louisville.",
    scenes: [
      {
        title: "Watching the Window",
        summary:
          "Gatsby admits Daisy was driving and keeps watch in case Tom harms her, while inside Tom and Daisy sit together over cold chicken.",
        mood: "Desolate",
        povCharacter: "Nick Carraway",
        location: "East Egg",
        conflict: "Devotion against indifference",
      },
    ],
  },
  {
    title: "The Pool",
    summary: "George Wilson goes looking for the owner of the yellow car.",
    scenes: [
      {
        title: "Wilson's Search",
        summary:
          "Grief-stricken Wilson stares at the billboard's eyes as if they were God's, and Tom tells him whose car it was.",
        mood: "Ominous",
        povCharacter: "Nick Carraway",
        location: "The Valley of Ashes",
        conflict: "A ruined man guided by a lie",
      },
      {
        title: "The Last Swim",
        summary:
          "Gatsby floats in his pool on the first cool day, still waiting for Daisy to call, and Wilson finds him there.",
        mood: "Tragic",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "The dream ended by the world it ignored",
      },
    ],
  },
  {
    title: "The Funeral",
    summary: "Almost no one comes to Gatsby's funeral, and Nick goes home.",
    scenes: [
      {
        title: "Henry Gatz",
        summary:
          "Gatsby's father arrives from the west with a boyhood schedule of self-improvement, and the hundreds of party guests stay away.",
        mood: "Mournful",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "A life of crowds ending alone",
      },
      {
        title: "Going Back West",
        summary:
          "Nick breaks with Jordan, refuses Tom's hand, and on his last night sits on Gatsby's beach thinking of the green light.",
        mood: "Elegiac",
        povCharacter: "Nick Carraway",
        location: "West Egg",
        conflict: "Nick's disillusion against his lingering wonder",
      },
    ],
  },
];

const sampleChapterText = `My father once told me that before I judged anyone I should remember that most people had not been given my advantages. I have tried to live by that, and it has made me the kind of man strangers tell their secrets to, whether I want them or not.

In the spring of 1922 I came east to sell bonds, and I rented a small weathered house in West Egg for eighty dollars a month. On one side of it stood a mansion so large it looked like a hotel that had lost its guests, with a marble pool and forty acres of lawn running down to the water. I did not yet know the name of the man who owned it.

Across the bay, the white houses of East Egg glittered in the evening. My cousin Daisy lived in one of them, with a husband I had known at college and had never much liked. I drove over to dine with them on a warm night in June, and that was where the summer began.`;

const translationSample = `Mi padre me dijo una vez que, antes de juzgar a nadie, debía recordar que la mayoría de la gente no había tenido mis ventajas. He intentado vivir así, y eso me ha convertido en el tipo de hombre al que los desconocidos cuentan sus secretos, los quiera yo o no.

En la primavera de 1922 vine al este a vender bonos y alquilé una casita desgastada en West Egg por ochenta dólares al mes. A un lado se alzaba una mansión tan grande que parecía un hotel que hubiera perdido a sus huéspedes, con una piscina de mármol y dieciséis hectáreas de césped que bajaban hasta el agua. Todavía no sabía cómo se llamaba su dueño.

Al otro lado de la bahía, las casas blancas de East Egg brillaban al atardecer. Mi prima Daisy vivía en una de ellas, con un marido al que había conocido en la universidad y que nunca me había caído muy bien. Una cálida noche de junio fui en coche a cenar con ellos, y allí empezó el verano.`;

const developmentalEditResponse = `# Developmental Edit: The Great Gatsby

## Overview

This retelling of a Long Island summer in 1922 is compact, elegant and unusually disciplined. In ten chapters and roughly fifty thousand words it tells the story of Jay Gatsby's attempt to win back Daisy Buchanan through the eyes of Nick Carraway, a narrator who is both inside the story and standing slightly to one side of it. The architecture is sound: a slow, glittering first act; a middle built around the reunion and the slow deflation of the dream; and a final movement in which the heat, a car and a grieving man bring everything down in three days.

The manuscript's great strength is its control of tone. It is by turns lush and dry, romantic and disgusted, and the narrator's voice holds those contradictions without losing the reader. Its principal risks are the ones that come with any book this short and this stylised: secondary characters who stay sketches, a narrator whose own stake can feel thin, and a climax that depends on coincidence. The notes below address each of these and suggest ways to deepen them without losing the book's sleekness.

## What Is Working

### The Narrator's Double Vision

Nick is the right narrator for this story. He is close enough to Gatsby to be trusted with his secrets and distant enough to see what Gatsby cannot. His opening claim that he reserves judgement is quietly contradicted on nearly every page, and that tension is one of the book's pleasures. Readers learn to watch the narrator as well as listen to him.

### Setting as Moral Map

The geography of the book is its argument. West Egg is new money and ambition; East Egg is inherited ease; the valley of ashes between them is what both kinds of money leave behind. The road into the city runs through all three, so every journey in the book is also a journey across the social order. The green light at the end of the Buchanans' dock is an image readers will carry out of the book, and it is introduced early and returned to at exactly the right moments.

### Gatsby's Entrance

Holding Gatsby back until chapter three, and then letting Nick meet him without knowing who he is, is an excellent decision. By the time he introduces himself the reader has heard a dozen rumours about him, and the gap between the myth and the polite, slightly awkward man in front of Nick is the first hint of the gap between the dream and its object.

### The Reunion

Chapter five is the heart of the book and it is beautifully paced. The comedy of Gatsby's nerves, the broken clock, the rain, the tour of the house and the heap of shirts move from awkwardness to rapture to something close to grief in a single afternoon. The scene shows the whole arc of the novel in miniature.

## Structural Notes

### The Second Chapter Could Do More Work

The trip to the valley of ashes and the party in the city apartment are vivid, and they introduce Myrtle and George Wilson, on whom the plot will depend. But the chapter sits slightly outside the main line of the story: Gatsby is only a rumour in it, and Nick is a bystander.

**Suggestion:** use the chapter to plant more deliberately what will matter later. Let Nick notice the billboard's faded eyes twice, once in daylight and once on the drive back, so that Wilson's later fixation on them is earned. Let someone at the party speak about Gatsby with a specific, contradictory rumour that Nick will later be able to test. The chapter would then feel like the first turn of the plot rather than a detour.

### The Biographical Interruption in Chapter Six

Nick's account of James Gatz, the boy from North Dakota who rowed out to a yacht and reinvented himself, arrives as a block of exposition in the middle of the story. It is a moving passage, and placing it after the reunion is defensible: we learn who Gatsby really is just as he seems to be getting what he wants.

**Suggestion:** consider trimming the passage and distributing a few of its details earlier, so that readers have a faint sense of the real Gatsby before the full account arrives. A single detail in chapter four (a slip in his accent, a name he does not answer to at once) would prepare the revelation without spoiling it.

### The Climax Depends on Coincidence

The chapter at the Plaza is the best-built sequence in the book. The rising heat, Tom's steady pressure and Daisy's failure to say what Gatsby needs her to say are all inevitable in hindsight. The death of Myrtle Wilson, however, depends on a chain of chances: Tom driving Gatsby's car on the way in, Myrtle seeing him in it, Daisy driving it on the way back, and Myrtle running into the road at the moment it passes.

**Suggestion:** the chain works, but strengthen the links the reader sees. Let Myrtle's desperation be established in the Wilson scene earlier that day, so that her dash into the road reads as the act of a trapped woman rather than an accident. Let Daisy's insistence on driving come from something specific in the argument at the Plaza, so that it is an act of character and not simply chance.

### The Final Movement Is Strong but Quick

Chapters eight to ten cover the vigil outside the Buchanans' house, Wilson's search, Gatsby's death, the funeral and Nick's departure. The pacing is deliberate, almost clipped, and that suits the mood of aftermath. The risk is that Gatsby's death, which happens offstage and is reported, lands more lightly than it should.

**Suggestions:**

- Keep the death offstage; it is right that Nick is not there. But stay with the moment Nick realises what has happened a beat longer, and give the reader one concrete image of the pool.
- Give the funeral scene room. The emptiness of the house, the telephone that keeps not ringing, and the arrival of Gatsby's father with his son's childhood schedule are the emotional payoff of the book. They deserve their own scene rather than a summary.
- Consider whether Nick's last encounter with Tom should come before or after his break with Jordan. Ending the human scenes on Tom, unrepentant, makes the book's judgement clearer.

## Character Notes

### Nick Carraway

Nick's stake in the story is the book's quiet weakness. He is present for every major scene, but he wants very little for himself, and his affair with Jordan is described more than dramatised. Readers may feel they know everyone better than they know the man telling the story.

1. **Give Nick a private failure.** Let him do one thing he is ashamed of: lie for Gatsby, or stay silent when he should speak to Wilson. His final disgust would then include disgust with himself, which is more interesting than simple disillusion.
2. **Dramatise his relationship with Jordan.** One scene in which they want different things would make their break in the last chapter feel like a loss and not a formality.

### Jay Gatsby

Gatsby is a superb creation: his formality, his phrase "old sport", his belief that the past can be repeated. The manuscript wisely keeps him at a slight distance. Two notes:

- His criminal dealings with Wolfsheim are mentioned but never felt. A single telephone call that Nick overhears, ugly in tone, would remind the reader that the dream is financed by something hard.
- His love for Daisy is shown almost entirely through objects (the house, the shirts, the light). Consider one moment where he sees her clearly and chooses the dream anyway. That choice is his tragedy.

### Daisy Buchanan

Daisy is the most difficult character to get right, because the book needs her to be both worthy of Gatsby's longing and unable to meet it. At present she leans toward the second. Her line about her daughter being a beautiful little fool is a glimpse of a clear-eyed, unhappy woman; give readers one or two more such glimpses, so that her final retreat into Tom's protection reads as a choice made in fear rather than simple shallowness.

### Tom Buchanan

Tom is vivid, brutal and consistent. His confrontation with Gatsby at the Plaza is one of the strongest scenes in the manuscript. The only risk is that he becomes a pure villain. A moment of genuine grief (his real distress at Myrtle's death, which the book already hints at) would make him more frightening, not less: a man who can feel loss and still tell Wilson where to find Gatsby.

### Jordan Baker

Jordan is a fine supporting character whose dishonesty is a small mirror of the book's larger theme. She tells the story of Daisy and Gatsby's past, which is an elegant way to deliver exposition. Give her one line in her last scene with Nick that turns the accusation of carelessness back on him; it would deepen both of them.

### Myrtle and George Wilson

The Wilsons carry the plot but not yet the reader's sympathy. Myrtle's dream of escape is the working-class double of Gatsby's, and George's grief is the only grief in the book that is not performed. A short scene from the Wilson garage in the middle chapters, even one page, would make their fates the moral weight of the ending.

## Pacing and Scene Craft

- **Party scenes:** the two large parties are wonderful set pieces. Vary them more. The first should dazzle; the second, seen through Daisy's eyes, should feel vulgar and sad. The manuscript does this, but a few repeated descriptions of music and lights blur the contrast.
- **Chapter openings:** several chapters open with Nick's reflections before the action begins. This is part of the voice, but consider opening at least one chapter in the middle of a scene to vary the rhythm.
- **Heat as pressure:** the hot day is an excellent device. Introduce the weather's turn a chapter earlier, so that the heat builds rather than arrives.
- **Time markers:** the summer's chronology is occasionally hard to follow. A few explicit markers (a date, a holiday, the first cool day) would help readers feel the summer passing.

## Theme

The book's central subject is the belief that one can make oneself anew and buy back what time has taken. It handles this with great subtlety: the dream is shown as both magnificent and hollow, and the reader is not allowed to decide easily which. The secondary themes (class, carelessness, the moral emptiness of the very rich, the way the American West and East look at each other) are woven through the settings and the characters rather than stated.

The one place where the theme risks being spelled out is the closing reflection. It is lovely writing, and it should stay, but trim any sentence that explains what the green light means. The image has done its work by then; trust the reader to finish the thought.

## Market and Audience

At around fifty thousand words the manuscript is short for contemporary literary fiction but well within the range of classic and literary novellas, and its brevity is part of its power. It will appeal to readers of literary historical fiction, of novels about class and ambition, and of stories narrated by an observer drawn into other people's lives. Book clubs and classrooms are natural audiences: the book rewards rereading and discussion.

## Line-Level Observations

A full line edit is a separate pass, but a few patterns are worth flagging:

- **Similes in clusters.** Some descriptive passages stack three or four similes in a paragraph. Choose the strongest and let it stand alone.
- **Repeated phrases.** "Old sport" is a brilliant verbal tic for Gatsby; keep it to him and watch that it does not appear so often that it becomes comic.
- **Nick's hedges.** Phrases such as "I suppose" and "it seemed to me" are part of his voice, but they multiply in emotional scenes where directness would hit harder.
- **Period detail.** The period detail is mostly precise and lightly worn. A few anachronistic idioms in dialogue should be checked.

## Summary of Recommendations

1. Plant the billboard's eyes and a testable rumour about Gatsby in chapter two.
2. Seed one detail of James Gatz before the full account in chapter six.
3. Strengthen the visible causes of Myrtle's death and of Daisy's driving.
4. Stay a beat longer with the discovery of Gatsby's death and give the funeral its own scene.
5. Give Nick a private failure and dramatise his relationship with Jordan.
6. Add one ugly telephone call from Gatsby's business and one moment of Tom's grief.
7. Add a short scene at the Wilson garage in the middle chapters.
8. Trim any sentence in the closing reflection that explains the green light.

## Closing Thoughts

This is a poised, haunting novel whose brevity is a strength and whose voice is a real achievement. Its revisions are matters of emphasis: giving the narrator a stake, the supporting cast a heartbeat and the ending more room to land. Done lightly, they will leave the book as sleek as it is now and make its final image, a man alone on a beach looking at a light across the water, feel earned by every page that came before.`;

const lineEditResponse = `**Sentence 1**
**Original:** My father once told me that before I judged anyone I should remember that most people had not been given my advantages.
**Rewrite:** My father once told me that before I judged anyone I should remember that most people had not had my advantages.
**Why:** "Had not had" is plainer than the passive "been given" and keeps the focus on other people rather than on who did the giving.

**Sentence 2**
**Original:** I have tried to live by that, and it has made me the kind of man strangers tell their secrets to, whether I want them or not.
**Rewrite:** I have tried to live by it, and it has made me the kind of man strangers confide in, whether I want their secrets or not.
**Why:** "Confide in" removes the dangling preposition, and moving "secrets" to the end gives the sentence a sharper close.

**Sentence 3**
**Original:** On one side of it stood a mansion so large it looked like a hotel that had lost its guests, with a marble pool and forty acres of lawn running down to the water.
**Rewrite:** Beside it stood a mansion so large it looked like a hotel that had lost its guests, its marble pool and forty acres of lawn running down to the water.
**Why:** "Beside it" is more economical, and the absolute phrase joins the pool and lawn to the image instead of trailing after it.

**Sentence 4**
**Original:** My cousin Daisy lived in one of them, with a husband I had known at college and had never much liked.
**Rewrite:** My cousin Daisy lived in one of them with a husband I had known at college and never much liked.
**Why:** Dropping the comma and the second "had" makes the judgement land as a quick aside, which suits the narrator's dry tone.`;

const copyEditResponse = `My father once told me that before I judged anyone, I should remember that most people had not been given my advantages. I have tried to live by that, and it has made me the kind of man strangers tell their secrets to, whether I want them or not.

In the spring of 1922 I came East to sell bonds, and I rented a small, weathered house in West Egg for eighty dollars a month. On one side of it stood a mansion so large it looked like a hotel that had lost its guests, with a marble pool and forty acres of lawn running down to the water. I did not yet know the name of the man who owned it.

Across the bay, the white houses of East Egg glittered in the evening. My cousin Daisy lived in one of them, with a husband I had known at college and had never much liked. I drove over to dine with them on a warm night in June, and that was where the summer began.

Editorial Notes and Queries:
- Added a comma after the introductory clause "before I judged anyone" for readability.
- Capitalised "East" when it names the region, as in "came East"; "east" stays lower case as a direction elsewhere. Please confirm this style.
- Added a comma between the coordinate adjectives "small, weathered".
- Query: the rent of eighty dollars a month is consistent with chapter three; please confirm it has not changed in revision.`;

export const gatsby: StoryContent = {
  title: "The Great Gatsby",
  genre: "Literary Fiction",
  subGenre: "Jazz Age",
  targetWordCount: 50000,
  logline:
    "In the summer of 1922 a young bond salesman watches his mysterious, fabulously rich neighbour try to buy back the past and win the married woman he loved five years before.",
  characters,
  locations: [
    {
      name: "West Egg",
      type: "Estate",
      description:
        "The less fashionable of two egg-shaped peninsulas on Long Island Sound, where Gatsby's towering mansion stands beside Nick's rented cottage.",
      geography:
        "A point of land facing East Egg across a narrow bay, with lawns running down to private docks and beaches.",
      culture: "New money, lavish weekend parties open to anyone, rumours in place of introductions.",
      history: "Gatsby bought his mansion, built by a brewer, to be across the water from Daisy.",
      significance: "The stage of Gatsby's dream and the place where it ends, in his marble pool.",
      imageUrl: "",
      imagePrompt:
        "Art deco illustration of a vast lit mansion on Long Island at night, a party on its terraces, a small cottage beside it, dark water in the foreground",
    },
    {
      name: "East Egg",
      type: "Estate",
      description:
        "The fashionable peninsula across the bay, where the Buchanans live in a red-and-white Georgian house with a green light at the end of its dock.",
      geography: "Smooth lawns sloping to the Sound, rose gardens, French windows and a private dock.",
      culture: "Old money, polo ponies, easy contempt for West Egg's new fortunes.",
      history: "Tom bought the house after years of drifting from one rich resort to another with Daisy.",
      significance: "The world Gatsby wants to enter, and the one that closes ranks against him.",
      imageUrl: "",
      imagePrompt:
        "Art deco illustration of a red and white Georgian mansion on a smooth lawn at dusk, a long dock with a single small green light at its end",
    },
    {
      name: "The Valley of Ashes",
      type: "Wasteland",
      description:
        "A grey industrial dumping ground between the Eggs and the city, watched over by a faded billboard of a pair of enormous spectacled eyes.",
      geography:
        "Ash heaps, a foul little river, a railway line and a shabby row of buildings where George Wilson keeps his garage.",
      culture: "Poverty, dust and the hope of getting out.",
      history:
        "The ashes of the city's furnaces, dumped here for years; the billboard's oculist is long gone.",
      significance: "What the wealth of both Eggs leaves behind, and the place where Myrtle dies.",
      imageUrl: "",
      imagePrompt:
        "Art deco illustration of a grey wasteland of ash heaps under a giant faded billboard of blue eyes behind yellow spectacles, a lonely garage by a road",
    },
  ],
  worldItems: [
    {
      name: "The Green Light",
      type: "Symbol",
      description:
        "A small green light at the end of the Buchanans' dock, visible from Gatsby's lawn across the bay.",
      properties: "Burns all night; seen from West Egg as a single point across dark water.",
      history: "Gatsby watched it for years before Nick arrived, reaching toward it from his lawn.",
      significance:
        "Gatsby's longing for Daisy and, by the end, every dream that recedes as one approaches it.",
      imageUrl: "",
      imagePrompt:
        "Art deco illustration of a single small green light glowing at the end of a dock across a dark bay, a man's silhouette on the near shore",
    },
    {
      name: "Gatsby's Yellow Car",
      type: "Automobile",
      description:
        "A rich cream-coloured touring car with bright nickel, green leather seats and a windshield that mirrors a dozen suns.",
      properties: "Fast, conspicuous and unmistakable on the road through the valley of ashes.",
      history: "Tom drives it into the city on the hottest day; Daisy drives it back.",
      significance: "The instrument of Myrtle Wilson's death and of Gatsby's ruin.",
      imageUrl: "",
      imagePrompt:
        "Art deco illustration of a gleaming cream-coloured 1920s touring car with green leather seats speeding along a dusty road at sunset",
    },
  ],
  chapters,
  timelineEvents: [
    {
      title: "Gatz becomes Gatsby",
      description:
        "Seventeen-year-old James Gatz rows out to a millionaire's yacht and gives his name as Jay Gatsby.",
      dateInStory: "1907",
      characterNames: ["Jay Gatsby"],
    },
    {
      title: "Louisville",
      description: "Lieutenant Gatsby falls in love with Daisy Fay before he is sent overseas.",
      dateInStory: "Autumn 1917",
      characterNames: ["Jay Gatsby", "Daisy Buchanan", "Jordan Baker"],
    },
    {
      title: "Daisy marries Tom",
      description: "Daisy marries Tom Buchanan after a night of doubt over a letter from Gatsby.",
      dateInStory: "June 1919",
      characterNames: ["Daisy Buchanan", "Tom Buchanan"],
    },
    {
      title: "Nick comes east",
      description: "Nick rents the cottage in West Egg and dines with the Buchanans.",
      dateInStory: "Spring 1922",
      characterNames: ["Nick Carraway", "Daisy Buchanan", "Tom Buchanan", "Jordan Baker"],
    },
    {
      title: "The first party",
      description: "Nick attends a party at the mansion and meets Gatsby.",
      dateInStory: "July 1922",
      characterNames: ["Nick Carraway", "Jay Gatsby", "Jordan Baker"],
    },
    {
      title: "The reunion",
      description: "Gatsby and Daisy meet again over tea at Nick's cottage.",
      dateInStory: "July 1922",
      characterNames: ["Jay Gatsby", "Daisy Buchanan", "Nick Carraway"],
    },
    {
      title: "The Plaza",
      description: "Tom confronts Gatsby in a hotel suite in the city and Daisy chooses her husband.",
      dateInStory: "Late August 1922",
      characterNames: ["Jay Gatsby", "Daisy Buchanan", "Tom Buchanan", "Nick Carraway", "Jordan Baker"],
    },
    {
      title: "Myrtle's death",
      description: "Gatsby's car, with Daisy at the wheel, strikes and kills Myrtle Wilson.",
      dateInStory: "Late August 1922",
      characterNames: ["Daisy Buchanan", "Jay Gatsby"],
    },
    {
      title: "Gatsby's death",
      description: "George Wilson shoots Gatsby in his pool and then himself.",
      dateInStory: "Early September 1922",
      characterNames: ["Jay Gatsby"],
    },
    {
      title: "Nick goes home",
      description: "After the nearly empty funeral Nick leaves the East for the Middle West.",
      dateInStory: "Autumn 1922",
      characterNames: ["Nick Carraway"],
    },
  ],
  mindMap: {
    name: "The Great Gatsby -- Story Map",
    centralIdea: "Can the past be bought back?",
    branches: [
      {
        label: "The American Dream",
        x: 450,
        y: 80,
        children: [
          { label: "James Gatz's reinvention", x: 700, y: 53 },
          { label: "The green light", x: 730, y: 107 },
        ],
      },
      {
        label: "Class and Money",
        x: 450,
        y: 240,
        children: [
          { label: "East Egg against West Egg", x: 700, y: 185 },
          { label: "The valley of ashes", x: 730, y: 240 },
          { label: "Tom's old money", x: 700, y: 295 },
        ],
      },
      {
        label: "Memory and the Past",
        x: 450,
        y: 400,
        children: [
          { label: "Louisville, 1917", x: 700, y: 373 },
          { label: "Repeating the past", x: 730, y: 427 },
        ],
      },
      {
        label: "Carelessness",
        x: 450,
        y: 560,
        children: [
          { label: "The yellow car", x: 700, y: 533 },
          { label: "The empty funeral", x: 730, y: 587 },
        ],
      },
    ],
  },
  plotForks: [
    {
      name: "Daisy's answer at the Plaza",
      description: "Gatsby demands that Daisy tell Tom she never loved him.",
      paths: [
        {
          name: "She says it",
          description: "Daisy tells Tom she never loved him and leaves with Gatsby.",
          consequences:
            "Tom exposes Gatsby's business; the lovers flee into a scandal that may still ruin them.",
        },
        {
          name: "She cannot",
          description: "Daisy admits she loved Tom too, and Gatsby's dream breaks in the room.",
          consequences: "Daisy drives home in Gatsby's car, shaken, toward the valley of ashes.",
        },
      ],
    },
    {
      name: "Who takes the blame",
      description: "After Myrtle's death someone must answer to George Wilson.",
      paths: [
        {
          name: "Gatsby confesses that Daisy drove",
          description: "Gatsby tells the police the truth to save himself.",
          consequences: "Gatsby lives but loses Daisy for ever.",
        },
        {
          name: "Gatsby stays silent",
          description: "Gatsby protects Daisy, and Tom points Wilson toward the owner of the car.",
          consequences: "Wilson kills Gatsby; the Buchanans leave town untouched.",
        },
      ],
    },
  ],
  acts: [
    {
      name: "Act One: The Invitation",
      number: 1,
      description: "Nick arrives in West Egg, meets the Buchanans and is drawn into Gatsby's world.",
    },
    {
      name: "Act Two: The Reunion",
      number: 2,
      description:
        "Gatsby wins Daisy back for a summer, until the truth of his past and the heat of the city catch up with him.",
    },
    {
      name: "Act Three: The Reckoning",
      number: 3,
      description: "Myrtle's death, Gatsby's murder, and Nick's return west.",
    },
  ],
  storyBeats: [
    { title: "Gatsby reaches toward the green light", beatType: "opening_image", actNumber: 1 },
    { title: "The invitation to the party", beatType: "inciting_incident", actNumber: 1 },
    { title: "Gatsby asks Nick to invite Daisy to tea", beatType: "plot_point_1", actNumber: 1 },
    { title: "The reunion in the rain", beatType: "midpoint", actNumber: 2 },
    { title: "Daisy cannot say she never loved Tom", beatType: "all_is_lost", actNumber: 2 },
    { title: "The yellow car strikes Myrtle", beatType: "plot_point_2", actNumber: 2 },
    { title: "Wilson finds Gatsby in the pool", beatType: "climax", actNumber: 3 },
    { title: "Nick alone on Gatsby's beach", beatType: "resolution", actNumber: 3 },
  ],
  scaffoldChat: [
    {
      userMessage:
        "I want to retell a Jazz Age story: a self-made millionaire throws parties every weekend hoping the woman he lost will walk in.",
      aiResponse:
        "A wonderful engine for a novel: longing disguised as excess. Who tells the story? A narrator who is close to both the millionaire and the woman, but belongs to neither world, would let readers see the glamour and its cost at the same time.",
    },
    {
      userMessage:
        "Her cousin, a young bond salesman who rents the cottage next door. She is married to a brutal, very rich man who has a mistress.",
      aiResponse:
        "Then you have two love triangles that can collide. The mistress gives the story a second world, poorer and more desperate, between the rich suburbs and the city. If her fate is tied to the millionaire's car, the two halves of the plot can meet in a single terrible moment.",
    },
    {
      userMessage: "Yes. And it should end with the millionaire dead and almost nobody at his funeral.",
      aiResponse:
        "That gives the book its verdict. I'll shape it in three acts across ten chapters: the invitation into his world, the summer of the reunion ending in a confrontation on the hottest day, and the reckoning, with the narrator going home changed. I think I have enough to scaffold the whole book now -- click Generate Scaffold whenever you're ready.",
    },
  ],
  sampleChapterText,
  translationSample,
  developmentalEditResponse,
  devEditFollowUp: {
    question: "How do I give Nick a stronger personal stake without making the book about him?",
    response:
      "Keep him the observer, but let him pay a price for what he observes. The simplest lever is complicity: have Nick do one small thing for Gatsby that he knows is wrong, such as lying to Tom about where Daisy spent the afternoon of the tea. Then, after Myrtle's death, let him realise that his silence helped set the chain in motion. He does not need a subplot of his own. One choice, remembered at the funeral, turns his final judgement of the Buchanans into a judgement of himself as well, and gives his departure west the weight of a man leaving something he helped to break.",
  },
  lineEditResponse,
  copyEditResponse,
  coverImageUrl: "",
  coverPrompt:
    "Art deco novel cover for a Jazz Age literary classic: a vast night sky over a dark bay, a pair of enormous sorrowful eyes and red lips floating in the deep blue, carnival lights of a mansion below, a single small green light on the far shore, gold geometric border, room at the top for the title",
  queryLetter: `Dear Agent,

In the summer of 1922 Nick Carraway rents a cottage in West Egg beside a mansion that holds a party every weekend. Its owner, Jay Gatsby, is the subject of a hundred rumours: that he killed a man, that he was a German spy, that he is related to a king. No one at his parties has ever been introduced to him.

Nick learns the truth slowly. Gatsby was a penniless young officer when he fell in love with Nick's cousin Daisy, who married the immensely rich Tom Buchanan while Gatsby was at war. Five years later Gatsby has made a fortune of uncertain origin and bought a house directly across the bay from hers, where a green light burns at the end of her dock. He wants Nick to invite Daisy to tea.

What follows is one summer of reunion, lies and heat, ending in a hotel suite, on a dusty road through a valley of ashes, and in a marble swimming pool.

THE GREAT GATSBY is a 50,000-word literary novel set in the Jazz Age, a retelling of a story about ambition, class and the belief that the past can be bought back.

Thank you for your time and consideration.

Sincerely,
Morgan Ellery`,
  synopsis: `In the spring of 1922 Nick Carraway, a young man from the Middle West, moves to West Egg on Long Island to sell bonds. His rented cottage stands beside the mansion of Jay Gatsby, a mysterious millionaire famous for his parties. Across the bay, in fashionable East Egg, live Nick's cousin Daisy and her husband Tom Buchanan, a brutal former athlete. At dinner there Nick meets the golfer Jordan Baker and learns that Tom keeps a mistress.

Tom takes Nick to the valley of ashes to meet Myrtle Wilson, the wife of a garage owner, and the afternoon ends with Tom striking Myrtle. Nick is invited to one of Gatsby's parties and finds his host courteous, guarded and strangely formal. Jordan reveals that Gatsby and Daisy were in love in 1917, before he went to war, and that he bought his house to be near her.

Nick arranges a tea at which Gatsby and Daisy meet again, and they begin an affair. Nick learns that Gatsby was born James Gatz, a poor farmer's son who reinvented himself, and that his fortune comes from dealings with the gambler Meyer Wolfsheim.

On a stifling afternoon the group drives into the city. In a hotel suite Tom confronts Gatsby and exposes his bootlegging, and Daisy cannot say she never loved her husband. Driving home in Gatsby's car, Daisy strikes and kills Myrtle. Gatsby decides to take the blame. Tom tells the grieving George Wilson who owns the car, and Wilson shoots Gatsby in his pool before killing himself.

Almost no one comes to the funeral except Gatsby's father. The Buchanans leave without a word. Disgusted by their carelessness, Nick breaks with Jordan and returns to the Middle West, remembering Gatsby's faith in the green light across the bay.`,
  pitch:
    "A young man who moves next door to a mysterious millionaire discovers that the lavish parties are bait for one guest: the married cousin the millionaire has loved for five years.",
  compTitles: [
    {
      title: "Rules of Civility",
      author: "Amor Towles",
      reason:
        "A glittering, class-conscious portrait of New York society narrated by an outsider drawn into the lives of the rich.",
    },
    {
      title: "The Age of Innocence",
      author: "Edith Wharton",
      reason:
        "A love thwarted by wealth and social convention in a precisely observed, ironic literary voice.",
    },
    {
      title: "The Talented Mr. Ripley",
      author: "Patricia Highsmith",
      reason: "A self-invented man who longs to belong among the rich, seen with both sympathy and dread.",
    },
  ],
};
