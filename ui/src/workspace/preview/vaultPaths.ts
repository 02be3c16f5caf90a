// Finding the vault file a note's image address or embed name means. Paths are vault-relative
// with "/" between segments; nothing here may name a file outside the vault.
import { decodeAddress as decode } from './decodeAddress';

export const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'avif'] as const;

/** True when the path ends in one of the image types the preview shows. */
export function isImagePath(path: string): boolean {
  const dot = path.lastIndexOf('.');
  return dot >= 0 && (IMAGE_EXTENSIONS as readonly string[]).includes(path.slice(dot + 1).toLowerCase());
}

function folderOf(path: string): string {
  const cut = path.lastIndexOf('/');
  return cut < 0 ? '' : path.slice(0, cut);
}

/**
 * `address` joined to `folder` with "." and ".." worked out; null when a ".." climbs above
 * the vault's top, or the address is absolute on the machine ("\\" counts as "/").
 */
export function joinInsideVault(folder: string, address: string): string | null {
  const segments = folder === '' ? [] : folder.split('/');
  for (const segment of address.replace(/\\/g, '/').split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (segments.length === 0) return null;
      segments.pop();
    } else segments.push(segment);
  }
  return segments.length === 0 ? null : segments.join('/');
}

export type ImageTarget =
  | { kind: 'vault'; path: string }
  | { kind: 'web'; url: string }
  | { kind: 'missing'; name: string }
  | { kind: 'refused'; name: string };

const WEB = /^(?:https?:|data:image\/(?:png|jpeg|gif|webp|avif);)/i;
const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

/**
 * What a Markdown image address in the note at `notePath` shows: a web image as it is; a
 * relative address against the note's folder, then against the vault's top ("/…" only the
 * latter); any other scheme, a climb above the vault or a file of another type is refused.
 */
export function resolveImageAddress(address: string, notePath: string, files: ReadonlySet<string>): ImageTarget {
  const trimmed = address.trim();
  if (WEB.test(trimmed)) return { kind: 'web', url: trimmed };
  const name = decode(trimmed.replace(/[?#].*$/, ''));
  if (SCHEME.test(trimmed) || name.includes('\0')) return { kind: 'refused', name: trimmed };
  if (!isImagePath(name)) return { kind: 'refused', name };
  const fromTop = name.startsWith('/');
  const bases = fromTop ? [''] : [folderOf(notePath), ''];
  let inside = false;
  for (const base of bases) {
    const path = joinInsideVault(base, name);
    if (path === null) continue;
    inside = true;
    if (files.has(path)) return { kind: 'vault', path };
  }
  return inside ? { kind: 'missing', name } : { kind: 'refused', name };
}

/** How many folders apart two folders are (up to the shared part, then down). */
function folderDistance(from: string, to: string): number {
  const a = from === '' ? [] : from.split('/');
  const b = to === '' ? [] : to.split('/');
  let shared = 0;
  while (shared < a.length && shared < b.length && a[shared] === b[shared]) shared += 1;
  return a.length - shared + (b.length - shared);
}

/**
 * The vault file an embed name means, for the note at `notePath`: a name with a folder is a
 * path (as an image address is); a bare name is looked for everywhere, nearest to the note's
 * folder first, then by path. Null when nothing matches or the name leads out of the vault.
 */
export function resolveEmbedName(name: string, notePath: string, files: readonly string[]): string | null {
  const wanted = name.trim().replace(/\\/g, '/');
  if (wanted === '' || wanted.includes('\0')) return null;
  const present = new Set(files);
  if (wanted.includes('/')) {
    for (const base of wanted.startsWith('/') ? [''] : [folderOf(notePath), '']) {
      const path = joinInsideVault(base, wanted);
      if (path !== null && present.has(path)) return path;
    }
    return null;
  }
  const lower = wanted.toLowerCase();
  const noteFolder = folderOf(notePath);
  const matches = files.filter((path) => path.slice(path.lastIndexOf('/') + 1).toLowerCase() === lower);
  if (matches.length === 0) return null;
  const ranked = matches
    .map((path) => ({ path, distance: folderDistance(noteFolder, folderOf(path)) }))
    .sort((a, b) => a.distance - b.distance || (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  return ranked[0].path;
}

/** The address the app serves a vault file from: its own scheme, each segment encoded. */
export function vaultFileAddress(path: string): string {
  return `velloran://vault/${path.split('/').map(encodeURIComponent).join('/')}`;
}
