// A small ustar writer, so tests can make archives holding exactly the entries they need,
// hostile ones included (names with "..", absolute names, links out).

import zlib from 'node:zlib';

function header({ name, type, size = 0, mode = 0o644, target = '' }) {
  const block = Buffer.alloc(512);
  const put = (text, offset, length) => block.write(text, offset, Math.min(Buffer.byteLength(text), length), 'utf8');
  const octal = (value, offset, length) => put(value.toString(8).padStart(length - 1, '0') + '\0', offset, length);
  put(name, 0, 100);
  octal(mode, 100, 8);
  octal(0, 108, 8);
  octal(0, 116, 8);
  octal(size, 124, 12);
  octal(0, 136, 12);
  block.write(' '.repeat(8), 148);
  put({ file: '0', dir: '5', symlink: '2', hardlink: '1' }[type], 156, 1);
  put(target, 157, 100);
  put('ustar\0', 257, 6);
  put('00', 263, 2);
  let sum = 0;
  for (const byte of block) sum += byte;
  put(sum.toString(8).padStart(6, '0') + '\0 ', 148, 8);
  return block;
}

/** entries: {name, type: 'file'|'dir'|'symlink'|'hardlink', content?, target?, mode?} → .tar.gz bytes */
export function tarGz(entries) {
  const parts = [];
  for (const entry of entries) {
    const content = Buffer.from(entry.content ?? '');
    parts.push(header({ ...entry, size: entry.type === 'file' ? content.length : 0 }));
    if (entry.type === 'file') {
      parts.push(content, Buffer.alloc((512 - (content.length % 512)) % 512));
    }
  }
  parts.push(Buffer.alloc(1024));
  return zlib.gzipSync(Buffer.concat(parts));
}
