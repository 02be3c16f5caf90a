// The most a fuzzy match of a query can score against a text, told from two bit sets kept for
// the text: the characters it holds and the characters that start one of its words. Ranking a
// vault on each key keeps only the best rows; once it has them, a note whose ceiling stays
// below the worst row kept cannot make the list and is never scored, and a note missing one of
// the query's characters is turned away without reading its text.

import { CONSECUTIVE, FIRST_CHARACTER, isWordStart, MATCH, PREFIX, WHOLE_TEXT, WORD_START } from './fuzzyMatch';

/** What is kept of a text: bit sets over the character classes of `characterBit`. */
export interface TextProfile {
  /** The classes of every character of the lower-cased text. */
  readonly characters: number;
  /** The classes of the characters at which a word starts, as the scorer tells word starts. */
  readonly wordStarts: number;
  /** The classes of the characters right before a word start. */
  readonly beforeWordStarts: number;
}

/** A lower-cased query with its characters' classes. */
export interface Needle {
  readonly text: string;
  /** The class of each of its characters, in order. */
  readonly bits: readonly number[];
  /** Every class it holds. */
  readonly characters: number;
}

/**
 * One bit per ASCII letter, one for all digits, and five shared by every other character: a
 * shared bit can only say that a text may hold a character, which is all a ceiling needs.
 */
function characterBit(code: number): number {
  if (code >= 97 && code <= 122) return 1 << (code - 97);
  if (code >= 48 && code <= 57) return 1 << 26;
  return 1 << (27 + (code % 5));
}

/** The profile of a text, given with its lower-cased copy. */
export function textProfile(text: string, lower: string): TextProfile {
  // The scorer reads word starts in the text at places counted in the lower-cased copy; when
  // lower-casing changed the length, any character is taken to possibly start a word.
  if (text.length !== lower.length) return { characters: ~0, wordStarts: ~0, beforeWordStarts: ~0 };
  let characters = 0;
  let wordStarts = 0;
  let beforeWordStarts = 0;
  let previousBit = 0;
  for (let i = 0; i < lower.length; i += 1) {
    const bit = characterBit(lower.charCodeAt(i));
    characters |= bit;
    if (isWordStart(text, i)) {
      wordStarts |= bit;
      beforeWordStarts |= previousBit;
    }
    previousBit = bit;
  }
  return { characters, wordStarts, beforeWordStarts };
}

/** A lower-cased query, read by UTF-16 unit as the scorer reads it. */
export function needleOf(text: string): Needle {
  const bits: number[] = [];
  let characters = 0;
  for (let i = 0; i < text.length; i += 1) {
    bits.push(characterBit(text.charCodeAt(i)));
    characters |= bits[i];
  }
  return { text, bits, characters };
}

/** False when the text surely lacks one of the needle's characters; true when it may hold them all. */
export function mayHoldAll(needle: Needle, profile: TextProfile): boolean {
  return (needle.characters & profile.characters) === needle.characters;
}

/**
 * A score no match of the needle in the text can exceed: no gaps, each character at a word
 * start when the text has one of its class, each after the one before, and both at once only
 * where the character before the word start can be the query's previous one; the
 * first-character, prefix and whole-text bonuses only when the text begins as they require.
 */
export function scoreCeiling(needle: Needle, profile: TextProfile, lower: string): number {
  const { text, bits } = needle;
  const { wordStarts, beforeWordStarts } = profile;
  let ceiling = text.length * MATCH + (bits[0] & wordStarts ? WORD_START : 0);
  for (let q = 1; q < bits.length; q += 1) {
    if (!(bits[q] & wordStarts)) ceiling += CONSECUTIVE;
    else if (bits[q - 1] & beforeWordStarts) ceiling += WORD_START + CONSECUTIVE;
    else ceiling += Math.max(WORD_START, CONSECUTIVE);
  }
  if (lower.charCodeAt(0) === text.charCodeAt(0)) {
    ceiling += FIRST_CHARACTER;
    if (lower === text) ceiling += WHOLE_TEXT;
    else if (lower.startsWith(text)) ceiling += PREFIX;
  }
  return ceiling;
}
