// Path texts the workspace shows and builds. Vault-relative paths always use "/"; the vault
// path itself travels as the folder picker gave it, so it may use either separator.

/** The last non-empty segment of a path split at "/" or "\\" ("" when there is none). */
export function lastSegment(path: string): string {
  const segments = path.split(/[\\/]/).filter((segment) => segment !== '');
  return segments[segments.length - 1] ?? '';
}

/** The window title for an open vault, or for none. */
export function windowTitle(vaultPath: string | null): string {
  return vaultPath ? `Velloran - ${lastSegment(vaultPath)}` : 'Velloran';
}

/** A vault-relative path's segments, empty ones dropped. */
export function pathSegments(path: string): string[] {
  return path.split('/').filter((segment) => segment !== '');
}

/** The file name a note shows: the last non-empty segment of its path, or its title without one. */
export function noteFileName(note: { path: string; title: string }): string {
  const path = note.path.endsWith('/') ? note.path.replace(/\/+$/, '') : note.path;
  return path.slice(path.lastIndexOf('/') + 1) || note.title;
}

/** The folder part of a vault-relative path: everything before its last "/", or "". */
export function folderOf(path: string): string {
  const cut = path.lastIndexOf('/');
  return cut < 0 ? '' : path.slice(0, cut);
}

/** A folder and a name joined by "/" ("" is the vault root). */
export function joinPath(folder: string, name: string): string {
  return folder === '' ? name : `${folder}/${name}`;
}

/** True when `path` is `folder` itself or lies below it. */
export function isWithin(path: string, folder: string): boolean {
  return path === folder || path.startsWith(`${folder}/`);
}

/** `path` with its leading `from` (a folder prefix) replaced by `to`. */
export function replacePrefix(path: string, from: string, to: string): string {
  return to + path.slice(from.length);
}

/** The text Copy Path puts on the clipboard. */
export function copyPathText(vaultPath: string | null, itemPath: string): string {
  if (!vaultPath) return itemPath;
  return `${vaultPath.replace(/[\\/]$/, '')}/${itemPath}`;
}

/** A folder name typed by the user, trimmed of white space and surrounding slashes. */
export function cleanFolderPath(text: string): string {
  return text.trim().replace(/^\/+/, '').replace(/\/+$/, '');
}
