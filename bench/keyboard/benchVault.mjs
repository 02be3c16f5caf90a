// A deterministic vault for the keyboard benchmarks: titles of two or three words and a number,
// in a few folders, each note a heading and a line linking another note.

const WORDS = ['meeting', 'plan', 'kickoff', 'review', 'design', 'notes', 'roadmap', 'budget', 'retro', 'alpha', 'beta', 'client', 'weekly', 'ideas'];
const FOLDERS = ['', 'work/', 'work/projects/', 'personal/', 'archive/2023/', 'research/papers/'];

/** The queries typed: words, abbreviations, a folder, numbers. */
export const QUERIES = ['kickoff review', 'wkly plan', 'work/proj', 'bdgt 17', 'retro alpha 9'];

export function makeNotes(count) {
  // Park-Miller: every product stays exact in a double, so the sequence does not collapse.
  let seed = 7;
  const next = (n) => ((seed = (seed * 48271) % 2147483647), seed % n);
  const titles = Array.from({ length: count }, (_, i) => {
    const words = Array.from({ length: 2 + next(2) }, () => WORDS[next(WORDS.length)]);
    return `${words.map((w) => w[0].toUpperCase() + w.slice(1)).join(' ')} ${i}`;
  });
  return titles.map((title) => {
    const path = `${FOLDERS[next(FOLDERS.length)]}${title}.md`;
    const content = `# ${title}\n\nSee [[${titles[next(count)]}]] #${WORDS[next(WORDS.length)]}\n`;
    return { id: path, title, path, content, updatedAt: '2024-05-01T10:00:00.000Z' };
  });
}
