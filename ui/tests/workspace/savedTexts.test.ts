import { describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import { SavedTexts } from '../../src/workspace/savedTexts';

const IDS = ['a.md', 'b.md', 'c.md', 'd.md', 'e.md'];
const TEXTS = ['', 'one', 'two', 'three'];

const note = (id: string, content: string): Note => ({ id, title: id, path: id, content, updatedAt: '' });

describe('SavedTexts', () => {
  // Whatever the base list, what each id tells is what a plain map of every text told would:
  // the base only changes where the texts are kept.
  it.each([1, 2, 3, 4, 5])('answers like a map of every text through resets, saves, moves and rebases (seed %i)', (seed) => {
    let state = seed;
    const next = (n: number) => ((state = (state * 48271) % 2147483647) % n);
    const randomList = (): Note[] => Array.from({ length: next(6) }, () => note(IDS[next(IDS.length)], TEXTS[next(TEXTS.length)]));
    const texts = new SavedTexts();
    let model = new Map<string, string>();
    for (let step = 0; step < 300; step += 1) {
      const id = IDS[next(IDS.length)];
      const operation = next(10);
      if (operation === 0) {
        const notes = randomList();
        texts.reset(notes);
        model = new Map(notes.map((n) => [n.id, n.content]));
      } else if (operation < 4) {
        texts.rebase(randomList());
      } else if (operation < 8) {
        const text = TEXTS[next(TEXTS.length)];
        texts.set(id, text);
        model.set(id, text);
      } else {
        texts.delete(id);
        model.delete(id);
      }
      for (const each of IDS) expect(texts.get(each), `step ${step}, ${each}`).toBe(model.get(each));
    }
  });

});
