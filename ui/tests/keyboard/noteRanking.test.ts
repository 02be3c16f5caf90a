import { describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import { fuzzyMatch } from '../../src/workspace/switcher/fuzzyMatch';
import { highlightRuns, noteRankIndex, rankNotes } from '../../src/workspace/switcher/noteRanking';
import { needleOf, scoreCeiling, textProfile } from '../../src/workspace/switcher/scoreCeiling';
import { createRowLabel, drawnRowCount, moveHighlight, switcherRows } from '../../src/workspace/switcher/switcherRows';

function note(path: string): Note {
  const title = path.replace(/^.*\//, '').replace(/\.md$/, '');
  return { id: path, title, path, content: '', updatedAt: '2024-05-01T10:00:00.000Z' };
}

const NOTES = [
  'Kickoff.md',
  'Weekly kick review.md',
  'projects/Alpha launch.md',
  'Backlog.md',
  'Book list.md',
  'archive/2023/Kickoff.md',
  'Meeting notes.md',
  'Mentoring.md',
  'Zeta.md',
  'Alpha.md',
].map(note);

/** Every note scored and sorted by score, recency and title order: what ranking must give. */
function fullSort(notes: readonly Note[], query: string, recent: readonly string[]): string[] {
  const needle = query.replace(/\s+/g, '').toLowerCase();
  const byTitle = [...notes].sort((a, b) => a.title.localeCompare(b.title) || a.path.localeCompare(b.path));
  const scored = notes.flatMap((candidate) => {
    const title = fuzzyMatch(needle, candidate.title);
    const path = fuzzyMatch(needle, candidate.path);
    if (!title && !path) return [];
    const score = Math.max(title ? title.score * 2 : -Infinity, path ? path.score : -Infinity);
    const recency = recent.includes(candidate.id) ? recent.indexOf(candidate.id) : Infinity;
    return [{ path: candidate.path, score, recency, order: byTitle.indexOf(candidate) }];
  });
  scored.sort((a, b) => b.score - a.score || a.recency - b.recency || a.order - b.order);
  return scored.map((hit) => hit.path);
}

const titles = (query: string, recent: string[] = [], notes = NOTES) =>
  rankNotes(noteRankIndex(notes), query, recent, 50).map((ranked) => ranked.note.path);

describe('fuzzy ranking', () => {
  it('answers each key of a query typed, erased and retyped as a fresh index would', () => {
    const typed = ['k', 'ki', 'kic', 'kick', 'ki', 'kir', 'k', 'kv', 'kvw', '', 'm', 'mn', 'men', 'a', 'al', 'alp', 'alpha'];
    const shared = noteRankIndex([...NOTES]);
    for (const query of typed) {
      const fresh = noteRankIndex([...NOTES]);
      expect(rankNotes(shared, query, [], 50), query).toEqual(rankNotes(fresh, query, [], 50));
    }
  });

  it.each([
    // query, recently opened ids, the paths expected first, in order
    // Equal titles: by path when neither was opened, the recently opened one first otherwise.
    ['kick', [], ['archive/2023/Kickoff.md', 'Kickoff.md', 'Weekly kick review.md']],
    ['kick', ['Kickoff.md'], ['Kickoff.md', 'archive/2023/Kickoff.md', 'Weekly kick review.md']],
    ['alpha', [], ['Alpha.md', 'projects/Alpha launch.md']],
    ['mn', [], ['Meeting notes.md', 'Mentoring.md']],
    // Word starts beat letters inside a word.
    ['bl', [], ['Book list.md', 'Backlog.md']],
    ['proj alp', [], ['projects/Alpha launch.md']],
    ['2023', [], ['archive/2023/Kickoff.md']],
  ])('%s (recent %j) ranks %j first', (query, recent, expected) => {
    expect(titles(query, recent).slice(0, expected.length)).toEqual(expected);
  });

  it('lists only notes whose title or path holds the query in order', () => {
    expect(titles('zzz')).toEqual([]);
    expect(titles('ztea')).toEqual([]);
    expect(titles('zta')).toEqual(['Zeta.md']);
  });

  it('breaks equal scores by recency, then by title', () => {
    const twins = ['b/Note.md', 'a/Note.md', 'c/Note.md'].map(note);
    expect(titles('note', [], twins)).toEqual(['a/Note.md', 'b/Note.md', 'c/Note.md']);
    expect(titles('note', ['c/Note.md'], twins)).toEqual(['c/Note.md', 'a/Note.md', 'b/Note.md']);
  });

  it('an empty query lists the recent notes first, then the others by title', () => {
    expect(titles('', ['Zeta.md', 'Mentoring.md', 'gone.md']).slice(0, 4)).toEqual(['Zeta.md', 'Mentoring.md', 'Alpha.md', 'projects/Alpha launch.md']);
    expect(titles('   ', []).length).toBe(NOTES.length);
  });

  it('marks word starts over earlier mid-word hits and reports the positions to highlight', () => {
    expect(fuzzyMatch('mn', 'Meeting notes')!.positions).toEqual([0, 8]);
    expect(fuzzyMatch('kr', 'Weekly kick review')!.positions).toEqual([7, 12]);
    expect(fuzzyMatch('ab', 'ba')).toBeNull();
    const [best] = rankNotes(noteRankIndex(NOTES), 'book', [], 1);
    expect(highlightRuns(best.note.title, best.titlePositions)).toEqual([
      { text: 'Book', matched: true },
      { text: ' list', matched: false },
    ]);
  });

  it.each([
    // query, text, positions: word starts after separators, in camelCase and in other scripts
    ['ms', 'myScript', [0, 2]],
    ['s', 'mys3script', [2]],
    ['s', 'my3Script', [3]],
    ['bs', 'ÉcoleBüroSache', [5, 9]],
    ['s', 'éssai Sel', [6]],
  ])('%s in %s matches at %j', (query, text, positions) => {
    expect(fuzzyMatch(query, text)!.positions).toEqual(positions);
  });

  it('shows path positions when only the path matches', () => {
    const [hit] = rankNotes(noteRankIndex(NOTES), 'archive', [], 1);
    expect(hit.titlePositions).toEqual([]);
    expect(hit.pathPositions).toEqual([0, 1, 2, 3, 4, 5, 6]);
  });

  it('keeps, for every limit, the first rows of a full sort by score, recency and title', () => {
    // Few distinct titles in few folders: most scores tie, so the tie-breaks decide the rows.
    const words = ['Kick', 'Review', 'Plan', 'Kickoff', 'Notes'];
    const many = Array.from({ length: 240 }, (_, i) => note(`${['', 'work/', 'kit/'][i % 3]}${words[i % 5]} ${words[(i * 7) % 5]} ${i % 11}.md`));
    const recent = [many[17].id, many[3].id, many[200].id];
    const index = noteRankIndex(many);
    for (const query of ['k', 'ki', 'kick', 'kr', 'kit', 'p 1', 'notes']) {
      const expected = fullSort(many, query, recent);
      for (const limit of [1, 7, 50, 500]) {
        expect(rankNotes(index, query, recent, limit).map((ranked) => ranked.note.path), `${query} ${limit}`).toEqual(expected.slice(0, limit));
      }
    }
  });

  it('a list whose notes changed only in their text answers with the new notes and keeps narrowing', () => {
    const before = NOTES.map((n) => ({ ...n }));
    expect(rankNotes(noteRankIndex(before), 'kic', [], 50)).toHaveLength(3);
    const typed = before.map((n) => (n.path === 'Kickoff.md' ? { ...n, content: 'typed' } : n));
    const [first] = rankNotes(noteRankIndex(typed), 'kick', [], 50);
    expect(first.note).toBe(typed.find((n) => n.path === 'archive/2023/Kickoff.md'));
    expect(rankNotes(noteRankIndex(typed), 'kick', [], 50).map((ranked) => ranked.note)).toContain(typed[0]);
    // A renamed note is found under its new title at once.
    const renamed = typed.map((n) => (n.path === 'Zeta.md' ? { ...n, title: 'Kick zeta' } : n));
    expect(rankNotes(noteRankIndex(renamed), 'kick z', [], 50).map((ranked) => ranked.note.title)).toEqual(['Kick zeta']);
  });

  it('reuses the index of an unchanged list and stops at the limit', () => {
    expect(noteRankIndex(NOTES)).toBe(noteRankIndex(NOTES));
    expect(rankNotes(noteRankIndex(NOTES), '', [], 3)).toHaveLength(3);
  });
});

describe('ranking that skips notes by their score ceiling', () => {
  // Titles and folders that share letters, camelCase, word starts in other scripts, and titles
  // whose lower case is longer than they are, repeated so that scores tie and the list fills.
  const stems = ['Kickoff review', 'Weekly plan', 'Retro alpha', 'reviewKickoff', 'Übersicht Straße', 'Öl und Übel', 'İstanbul trip', 'ΣΟΦΙΑ notes', 'Budget 2024'];
  const folders = ['', 'work/', 'work/projects/', 'archive/2023/', 'Überblick/'];
  const vault = Array.from({ length: 400 }, (_, i) => note(`${folders[(i * 7) % folders.length]}${stems[(i * 5) % stems.length]} ${i % 37}.md`));
  const recent = [vault[5].id, vault[123].id, vault[77].id, vault[300].id];

  it.each([
    ['title words', ['k', 'ki', 'kic', 'kick', 'kickoff', 'kickoff r', 'kickoff re']],
    ['camelCase and abbreviations', ['r', 'rk', 'rki', 'wp', 'wpl']],
    ['paths', ['w', 'wo', 'work/', 'work/p', 'arch 20', 'arch 2023/r']],
    ['non-ASCII titles and folders', ['ü', 'üb', 'übe', 'ö', 'öl ü', 'i̇s', 'σ', 'σο', 'straße']],
    ['a key erased and retyped', ['re', 'rev', 're', 'ret', 'retr', 'ret', 're']],
    ['a query that matches nothing', ['zq', 'zqx', 'kickoff zz']],
    ['digits', ['1', '12', 'b 20', 'b 2024 3']],
  ])('%s, typed key by key, rank as a full scan does: %j', (_, keys) => {
    const index = noteRankIndex([...vault]);
    for (const query of keys) {
      const expected = fullSort(vault, query, recent);
      for (const limit of [1, 10, 50]) {
        expect(rankNotes(index, query, recent, limit).map((ranked) => ranked.note.path), `${query} ${limit}`).toEqual(expected.slice(0, limit));
      }
    }
  });

  it('no title or path of the vault scores above its ceiling for any query', () => {
    const queries = ['k', 'kr', 'rk', 'wpl', 'work/p', 'ü', 'übe', 'i̇', 'σν', 'b2', 'tr', 'kickoff', '/r', 'a 3'];
    for (const text of vault.flatMap((n) => [n.title, n.path])) {
      const lower = text.toLowerCase();
      for (const query of queries) {
        const match = fuzzyMatch(query, text);
        if (match) expect(scoreCeiling(needleOf(query), textProfile(text, lower), lower), `${query} in ${text}`).toBeGreaterThanOrEqual(match.score);
      }
    }
  });
});

describe('switcher rows', () => {
  it('ends with a create row for a title no note has, and not for an existing one', () => {
    const rows = switcherRows(NOTES, '  Kick it ', []);
    expect(rows.at(-1)).toEqual({ kind: 'create', title: 'Kick it' });
    expect(createRowLabel('Kick it')).toBe('Create note “Kick it”');
    expect(switcherRows(NOTES, 'Zeta', []).some((row) => row.kind === 'create')).toBe(false);
    expect(switcherRows(NOTES, '', []).some((row) => row.kind === 'create')).toBe(false);
  });

  it('moves the highlight around both ends', () => {
    expect([moveHighlight(0, -1, 3), moveHighlight(2, 1, 3), moveHighlight(1, 1, 3), moveHighlight(0, 1, 0)]).toEqual([2, 0, 2, 0]);
  });

  it.each([
    // rows, rows asked for, highlighted row, rows drawn
    [51, 20, 0, 20],
    [12, 20, 0, 12],
    [51, 20, 50, 51],
    [51, 20, 24, 25],
    [51, 40, 3, 40],
    [0, 20, 0, 0],
  ])('draws %i rows as %i asked with row %i highlighted: %i', (count, asked, highlight, drawn) => {
    expect(drawnRowCount(count, asked, highlight)).toBe(drawn);
  });
});
