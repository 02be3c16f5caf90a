import { describe, expect, it } from 'vitest';
import {
  extractWikilinks,
  findBacklinks,
  findUnresolvedLinks,
  rewriteWikilinks,
  wikilinksToMarkdownLinks,
} from '../../src/graph';
import { note } from './fixtures';

describe('extractWikilinks', () => {
  it.each([
    ['[[ Note ]]', ['Note']],
    ['[[Note#Part|Shown]]', ['Note']],
    ['[[Note|Shown]] and [[Other#Part]]', ['Note', 'Other']],
    ['[[Note#]]', []],
    ['[[Note|]]', []],
    ['[[#Part]]', []],
    ['[[   ]]', ['']],
    ['[[B]] [[A]] [[B]] [[ A ]]', ['B', 'A']],
    ['[[note]] [[Note]]', ['note', 'Note']],
    ['[[Two\nlines]]', ['Two\nlines']],
    ['[[[Note]]]', ['[Note']],
    ['---\nrel: "[[Meta]]"\n---\n', ['Meta']],
  ])('%j links to %j', (content, targets) => {
    expect(extractWikilinks(content)).toEqual(targets);
  });
});

describe('link lists over notes', () => {
  const notes = [note('A.md', 'see [[B]] and [[A]]'), note('B.md', '[[B#x|y]]'), note('c.md', '[[b]]')];
  // Titles are A, B and c; the first note also links to itself.

  it('finds backlinks in list order, self links included, by exact title', () => {
    expect(findBacklinks(notes, 'B').map((n) => n.path)).toEqual(['A.md', 'B.md']);
    expect(findBacklinks(notes, 'a').map((n) => n.path)).toEqual([]);
    expect(findBacklinks(notes, 'A').map((n) => n.path)).toEqual(['A.md']);
  });

  it('lists targets that name no note, the empty target always among them', () => {
    expect(findUnresolvedLinks(notes, '[[A]] [[Missing]] [[   ]] [[b]] [[c]]')).toEqual(['Missing', '', 'b']);
  });

  it('never resolves the empty target, even against an empty title', () => {
    expect(findUnresolvedLinks([note('x.md', '', '')], '[[ ]]')).toEqual(['']);
  });
});

describe('wikilinksToMarkdownLinks', () => {
  it.each([
    ['[[Note]]', '[Note](<#note-Note>)'],
    ['[[My Note|shown]]', '[shown](<#note-My Note>)'],
    ['[[ Spaced #Part]]', '[ Spaced ](<#note- Spaced >)'],
    ['a [[X#h|y]] b', 'a [y](<#note-X>) b'],
    ['[[Note#]] stays', '[[Note#]] stays'],
    ['cost $& [[A]]', 'cost $& [A](<#note-A>)'],
  ])('%j becomes %j', (body, markdown) => {
    expect(wikilinksToMarkdownLinks(body)).toBe(markdown);
  });
});

describe('rewriteWikilinks', () => {
  it.each([
    ['[[ Old #Part|x]]', '[[New#Part|x]]'],
    ['[[Old]] and [[Older]]', '[[New]] and [[Older]]'],
    ['[[Old#]]', '[[New#]]'],
    ['[[Old|]]', '[[New|]]'],
    ['[[\tOld\n|alias ]]', '[[New|alias ]]'],
    ['[[old]]', '[[old]]'],
    ['[[#Old]]', '[[#Old]]'],
  ])('%j becomes %j', (content, rewritten) => {
    expect(rewriteWikilinks(content, 'Old', 'New')).toBe(rewritten);
  });

  it('inserts the new title literally', () => {
    expect(rewriteWikilinks('[[Old]]', 'Old', 'Cost $1 $&')).toBe('[[Cost $1 $&]]');
  });
});
