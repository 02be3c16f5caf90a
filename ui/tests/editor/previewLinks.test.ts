import { describe, expect, it } from 'vitest';
import { classifyPreviewLink } from '../../src/workspace/preview';

describe('preview link clicks', () => {
  it.each([
    ['#note-Product%20Plan', { kind: 'note', target: 'Product Plan' }],
    ['#note-%20Spaced%20', { kind: 'note', target: 'Spaced' }],
    ['#note-100%', { kind: 'note', target: '100%' }],
    ['#intro-1', { kind: 'anchor', id: 'intro-1' }],
    ['https://example.com/a?b=1', { kind: 'external', url: 'https://example.com/a?b=1' }],
    ['HTTP://example.com', { kind: 'external', url: 'HTTP://example.com' }],
    ['mailto:me@example.com', { kind: 'external', url: 'mailto:me@example.com' }],
    ['Other%20Note.md', { kind: 'ignore' }],
    ['/etc/passwd', { kind: 'ignore' }],
    ['file:///etc/passwd', { kind: 'ignore' }],
    ['#', { kind: 'ignore' }],
    [null, { kind: 'ignore' }],
  ])('%j is handled as %j', (href, action) => {
    expect(classifyPreviewLink(href)).toEqual(action);
  });
});
