import { describe, expect, it } from 'vitest';
import { resolveEmbedName, resolveImageAddress, vaultFileAddress } from '../../src/workspace/preview';

const files = ['attachments/pic.png', 'notes/pic.png', 'notes/sub/local.png', 'top.png', 'a b/c d.png', 'far/away/pic.png', 'doc.pdf'];
const present = new Set(files);

describe('image addresses', () => {
  it.each([
    ['relative to the note folder', 'sub/local.png', 'notes/n.md', { kind: 'vault', path: 'notes/sub/local.png' }],
    ['falls back to the vault top', 'attachments/pic.png', 'notes/n.md', { kind: 'vault', path: 'attachments/pic.png' }],
    ['note folder before the top', 'pic.png', 'notes/n.md', { kind: 'vault', path: 'notes/pic.png' }],
    ['a climb that stays inside', '../top.png', 'notes/n.md', { kind: 'vault', path: 'top.png' }],
    ['"/" means the top only', '/pic.png', 'notes/n.md', { kind: 'missing', name: '/pic.png' }],
    ['percent-encoded names', 'a%20b/c%20d.png', 'n.md', { kind: 'vault', path: 'a b/c d.png' }],
    ['missing names the file', 'attachments/gone.png', 'n.md', { kind: 'missing', name: 'attachments/gone.png' }],
    ['escaping the vault', '../../outside.png', 'notes/n.md', { kind: 'refused', name: '../../outside.png' }],
    ['other file types', 'doc.pdf', 'n.md', { kind: 'refused', name: 'doc.pdf' }],
    ['script addresses', 'javascript:alert(1)//.png', 'n.md', { kind: 'refused', name: 'javascript:alert(1)//.png' }],
    ['file addresses', 'file:///etc/x.png', 'n.md', { kind: 'refused', name: 'file:///etc/x.png' }],
    ['web images stay as they are', 'https://example.org/a.png', 'n.md', { kind: 'web', url: 'https://example.org/a.png' }],
  ])('%s', (_case, address, notePath, expected) => {
    expect(resolveImageAddress(address, notePath, present)).toEqual(expected);
  });
});

describe('embed names', () => {
  it.each([
    ['nearest to the note first', 'pic.png', 'notes/n.md', 'notes/pic.png'],
    ['then anywhere, attachments included', 'pic.png', 'other/n.md', 'attachments/pic.png'],
    ['any case', 'PIC.PNG', 'far/away/n.md', 'far/away/pic.png'],
    ['a path relative to the note', 'sub/local.png', 'notes/n.md', 'notes/sub/local.png'],
    ['a path from the top', 'attachments/pic.png', 'notes/deep/n.md', 'attachments/pic.png'],
    ['missing', 'nothing.png', 'n.md', null],
    ['escaping', '../../top.png', 'notes/n.md', null],
  ])('%s', (_case, name, notePath, expected) => {
    expect(resolveEmbedName(name, notePath, files)).toBe(expected);
  });
});

it('addresses a vault file through the app scheme with each segment encoded', () => {
  expect(vaultFileAddress('a b/c#d?.png')).toBe('velloran://vault/a%20b/c%23d%3F.png');
});
