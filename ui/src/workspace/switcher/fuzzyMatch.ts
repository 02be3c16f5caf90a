// Fuzzy matching of a typed query against a note's title or path: every query character must
// appear in order; characters at word starts and runs of consecutive characters score higher.

/** A match's score (higher is better) and the matched character positions, ascending. */
export interface FuzzyMatch {
  score: number;
  positions: number[];
}

export const MATCH = 1;
export const WORD_START = 8;
export const CONSECUTIVE = 5;
export const FIRST_CHARACTER = 6;
const GAP_PENALTY = 0.1;
export const WHOLE_TEXT = 40;
export const PREFIX = 20;

/** A letter (it has case) or an ASCII digit; cheap enough to ask for every character. */
function isWordCharacter(ch: string): boolean {
  const code = ch.charCodeAt(0);
  if (code < 128) return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
  return ch.toLowerCase() !== ch.toUpperCase();
}

function isUpperCase(code: number, ch: string): boolean {
  return code < 128 ? code >= 65 && code <= 90 : ch !== ch.toLowerCase();
}

export function isWordStart(text: string, index: number): boolean {
  if (index === 0) return true;
  // Places are counted in the lower-cased copy, which some characters lengthen ("İ" becomes
  // two): a place past the text's end starts no word.
  if (index >= text.length) return false;
  const beforeCode = text.charCodeAt(index - 1);
  const hereCode = text.charCodeAt(index);
  // Plain ASCII, the case nearly every title is in, on character codes alone: this runs for
  // every candidate character of every note on each key.
  if (beforeCode < 128 && hereCode < 128) {
    const beforeIsWord = (beforeCode >= 48 && beforeCode <= 57) || (beforeCode >= 65 && beforeCode <= 90) || (beforeCode >= 97 && beforeCode <= 122);
    if (!beforeIsWord) return true;
    return hereCode >= 65 && hereCode <= 90 && beforeCode >= 97 && beforeCode <= 122;
  }
  const before = text[index - 1];
  if (!isWordCharacter(before)) return true;
  // camelCase: an upper-case letter after a lower-case one starts a word.
  const here = text[index];
  return isUpperCase(here.charCodeAt(0), here) && !isUpperCase(before.charCodeAt(0), before) && !(before >= '0' && before <= '9');
}

/**
 * Matches a lower-cased query against a text (given with its lower-cased copy). For each query
 * character the next occurrence is taken, preferring a word start reachable before the next
 * plain occurrence would leave too little text; null when the query is not a subsequence.
 */
export function fuzzyMatch(query: string, text: string, lower: string = text.toLowerCase()): FuzzyMatch | null {
  const positions: number[] = [];
  const score = fuzzyScore(query, text, lower, positions);
  return score === null ? null : { score, positions };
}

/**
 * The score `fuzzyMatch` gives, without allocating: ranking a whole vault per key asks this
 * of every candidate, and only the few rows shown need their positions. Fills `positions`
 * when one is given.
 */
export function fuzzyScore(query: string, text: string, lower: string, positions?: number[]): number | null {
  if (query === '') return 0;
  if (query.length > lower.length) return null;
  let score = 0;
  let from = 0;
  let previous = -1;
  for (let q = 0; q < query.length; q += 1) {
    const ch = query[q];
    const next = lower.indexOf(ch, from);
    if (next < 0) return null;
    let chosen = next;
    let wordStart = isWordStart(text, next);
    // A later word start for this character wins over a plain mid-word hit, unless the
    // plain hit continues the previous match; the rest of the query must still fit after it.
    const continues = previous >= 0 && next === previous + 1;
    if (!continues && !wordStart) {
      for (let i = next + 1; i < lower.length; i += 1) {
        if (lower.charCodeAt(i) === ch.charCodeAt(0) && isWordStart(text, i) && isSubsequence(query, q + 1, lower, i + 1)) {
          chosen = i;
          wordStart = true;
          break;
        }
      }
    }
    score += MATCH;
    if (wordStart) score += WORD_START;
    if (chosen === 0) score += FIRST_CHARACTER;
    if (previous >= 0 && chosen === previous + 1) score += CONSECUTIVE;
    else if (previous >= 0) score -= GAP_PENALTY * (chosen - previous - 1);
    positions?.push(chosen);
    previous = chosen;
    from = chosen + 1;
  }
  if (lower === query) score += WHOLE_TEXT;
  else if (lower.startsWith(query)) score += PREFIX;
  return score;
}

/** Whether the query from `start` on appears in order in `lower` from `from` on. */
export function isSubsequence(query: string, start: number, lower: string, from: number): boolean {
  let at = from;
  for (let q = start; q < query.length; q += 1) {
    at = lower.indexOf(query[q], at);
    if (at < 0) return false;
    at += 1;
  }
  return true;
}
