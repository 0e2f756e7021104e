// SPDX-License-Identifier: MIT
// The fixed word lists of the manuscript report's consistency, tense and style findings.

/** Pairs of spellings a manuscript should not mix; the first form, then the second. */
export const SPELLING_PAIRS: readonly (readonly [string, string])[] = [
  ["grey", "gray"],
  ["ok", "okay"],
  ["toward", "towards"],
  ["afterward", "afterwards"],
  ["backward", "backwards"],
  ["forward", "forwards"],
  ["upward", "upwards"],
  ["amid", "amidst"],
  ["among", "amongst"],
  ["while", "whilst"],
  ["learned", "learnt"],
  ["spelled", "spelt"],
  ["dreamed", "dreamt"],
  ["burned", "burnt"],
  ["leaped", "leapt"],
  ["kneeled", "knelt"],
  ["alright", "all right"],
  ["judgment", "judgement"],
  ["acknowledgment", "acknowledgement"],
  ["realize", "realise"],
  ["realized", "realised"],
  ["recognize", "recognise"],
  ["recognized", "recognised"],
  ["apologize", "apologise"],
  ["organize", "organise"],
  ["color", "colour"],
  ["colors", "colours"],
  ["favorite", "favourite"],
  ["honor", "honour"],
  ["neighbor", "neighbour"],
  ["center", "centre"],
  ["theater", "theatre"],
  ["traveled", "travelled"],
  ["traveling", "travelling"],
  ["canceled", "cancelled"],
  ["defense", "defence"],
  ["offense", "offence"],
  ["skeptical", "sceptical"],
  ["pajamas", "pyjamas"],
  ["mum", "mom"],
];

function wordSet(words: string): ReadonlySet<string> {
  return new Set(words.split(" "));
}

export const PAST_MARKERS = wordSet(
  "was were had did said went came looked turned felt knew thought saw took made walked asked told began stood sat ran heard watched smiled nodded",
);

export const PRESENT_MARKERS = wordSet(
  "is are am has does says goes comes looks turns feels knows thinks sees takes makes walks asks tells begins stands sits runs hears watches smiles nods",
);

/** Words too common to count as echoes. */
export const ECHO_STOP_WORDS = wordSet(
  "a an the and or but if then so of to in on at by for with from as is was were be been being am are it its it's he she they we you i me my his her their our your him them us this that these those there here not no yes do did does done have has had would could should will can just very what which who whom when where why how all any some one up down out over into than too also only even back like said",
);

export const FILTER_WORDS = wordSet(
  "saw see sees seeing heard hear hears felt feel feels noticed notice realized realised realize wondered wonder seemed seem seems watched watch looked decided knew thought believed smelled smelt tasted",
);

/** Words ending in "ly" that are not adverbs. */
export const NOT_ADVERBS = wordSet(
  "only early family reply really lonely lovely friendly ugly holy belly jelly bully rally ally fly july italy supply apply rely imply comply silly likely daily weekly monthly yearly elderly curly chilly hilly lily molly billy emily sally kelly holly assembly anomaly butterfly dragonfly firefly melancholy homily",
);

/** Second words after a form of "to be" that do not make a passive. */
export const PASSIVE_EXCEPTIONS = wordSet(
  "need seed feed bed red shed sled wed hundred kindred often even seven eleven open garden golden wooden sudden hidden",
);

export const DIALOGUE_TAGS: readonly string[] = (
  "said asked replied whispered shouted muttered yelled murmured snapped growled hissed exclaimed answered " +
  "called cried added continued insisted demanded admitted explained suggested sighed laughed breathed"
).split(" ");

export const STOCK_PHRASES: readonly string[] = [
  "heart pounded",
  "heart raced",
  "let out a breath",
  "breath she didn't know",
  "breath he didn't know",
  "blood ran cold",
  "in the nick of time",
  "time stood still",
  "dead of night",
  "eyes widened",
  "shivers down",
  "all hell broke loose",
  "calm before the storm",
  "a chill ran",
  "jaw dropped",
  "rolled her eyes",
  "rolled his eyes",
  "piercing blue eyes",
  "only time will tell",
  "at the end of the day",
  "suddenly",
];
