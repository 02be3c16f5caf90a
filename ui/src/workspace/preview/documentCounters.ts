import { createPreviewHeadingIds } from '../../graph';

// Numbering that runs through a whole note: heading ids (a repeated heading gets "-1", "-2"),
// footnote numbers (in the order references are shown) and the places of task boxes. Every
// value is asked for through one function of strings, so a rendering can record what it asked
// and what it got, and a later rendering can tell whether the same question still gets the
// same answer.

export type CounterKind = 'heading' | 'footnote' | 'task';

/** Answers one numbering question: a heading's id, a footnote reference's "number:nth", a task's place. */
export type DocumentCounter = (kind: CounterKind, input: string) => string;

export interface DocumentCounters {
  count: DocumentCounter;
  /** The number of each footnote label referred to so far, in number order. */
  footnoteNumbers: ReadonlyMap<string, number>;
}

export function createDocumentCounters(): DocumentCounters {
  const headingId = createPreviewHeadingIds();
  const numbers = new Map<string, number>();
  const references = new Map<string, number>();
  let tasks = 0;
  const count: DocumentCounter = (kind, input) => {
    if (kind === 'heading') return headingId(input);
    if (kind === 'task') return String(tasks++);
    const number = numbers.get(input) ?? numbers.size + 1;
    numbers.set(input, number);
    const nth = (references.get(input) ?? 0) + 1;
    references.set(input, nth);
    return `${number}:${nth}`;
  };
  return { count, footnoteNumbers: numbers };
}

/** Footnote marks ({ number, nth }) drawn from a counter. */
export function footnoteMarks(count: DocumentCounter): (label: string) => { number: number; nth: number } {
  return (label) => {
    const [number, nth] = count('footnote', label).split(':').map(Number);
    return { number, nth };
  };
}
