import type { Note } from '../graph';

const DEMO: Omit<Note, 'updatedAt'>[] = [
  {
    id: 'home',
    title: 'Home',
    path: 'Home.md',
    content: [
      '# Home',
      '',
      'Welcome to **Velloran Notes**.',
      '',
      'Notes are plain text files. Link them by title with [[wikilinks]], and keep the vault in step with a git remote: sync is git-backed.',
      '',
      '## Start here',
      '',
      '- Open [[Product Plan]]',
      '- Review [[GitHub Sync]]',
      '- Add a tag like #idea or #todo',
      '',
      '> A vault should be boring on disk and delightful in the app.',
      '',
    ].join('\n'),
  },
  {
    id: 'product-plan',
    title: 'Product Plan',
    path: 'Product Plan.md',
    content: [
      '# Product Plan',
      '',
      'The first version should stay tight:',
      '',
      '- Markdown editor with live preview',
      '- File tree and fast search',
      '- [[Backlinks]] and outgoing links',
      '- GitHub sync through git commits',
      '- Later: graph filters, attachments, command palette, mobile shell',
      '',
      '## Design principle',
      '',
      'Keep the vault portable. Every note should remain useful in any text editor.',
      '',
    ].join('\n'),
  },
  {
    id: 'github-sync',
    title: 'GitHub Sync',
    path: 'GitHub Sync.md',
    content: [
      '# GitHub Sync',
      '',
      'GitHub sync can be implemented as a thin layer over git:',
      '',
      '1. Pull remote changes.',
      '2. Detect conflicts.',
      '3. Save local edits.',
      '4. Commit with a generated message.',
      '5. Push to GitHub.',
      '',
      'In the browser the sync panel only previews this workflow; the desktop app runs it against the vault.',
      '',
      'Related: [[Product Plan]]',
      '',
    ].join('\n'),
  },
  {
    id: 'backlinks',
    title: 'Backlinks',
    path: 'Backlinks.md',
    content: [
      '# Backlinks',
      '',
      'Backlinks are computed from links like [[Home]] and [[GitHub Sync]].',
      '',
      'The index layer should also collect:',
      '',
      '- tags',
      '- headings',
      '- unresolved links',
      '- frontmatter later',
      '',
    ].join('\n'),
  },
];

/** The four notes a first start shows, all stamped with the given time. */
export function demoNotes(now: number): Note[] {
  const updatedAt = new Date(now).toISOString();
  return DEMO.map((note) => ({ ...note, updatedAt }));
}
