// Text rules shared by the note graph and the source graph for ids, buckets and paths.

/** The sum of a text's UTF-16 code units; community buckets are taken from it. */
export function charSum(text: string): number {
  let sum = 0;
  for (let index = 0; index < text.length; index += 1) sum += text.charCodeAt(index);
  return sum;
}

/** Trimmed, lower-cased, with every run of white space as one space. */
export function titleKey(text: string): string {
  return text.trim().toLowerCase().replace(/\s+/g, ' ');
}

/** `titleKey` reduced to ASCII words joined by "-"; "section" when nothing is left. */
export function keySlug(text: string): string {
  const slug = titleKey(text).replace(/[^a-z0-9]+/g, '-').replace(/^-/, '').replace(/-$/, '');
  return slug === '' ? 'section' : slug;
}

/** The source root path with "/" separators and no trailing "/". */
export function rootPath(sourceRoot: string): string {
  return sourceRoot.replace(/\\/g, '/').replace(/\/+$/, '');
}

/** Drops empty and "." segments and lets ".." remove the previous kept segment. */
export function normaliseRelativePath(path: string): string {
  const kept: string[] = [];
  for (const segment of path.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') kept.pop();
    else kept.push(segment);
  }
  return kept.join('/');
}
