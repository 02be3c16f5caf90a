// Every file operation on the vault, contained the way the native resolver contains paths:
// ".." is resolved as text and may not climb above the vault, absolute paths and NUL bytes are
// refused, and every folder on the way is opened and checked by its real path before anything
// is created or written in it. Files are then named relative to the opened folder (through
// /proc/self/fd) with O_NOFOLLOW on the last component, so no link swapped in between the
// check and the action can lead out of the vault.

import * as buffer from 'node:buffer';
import fs from 'node:fs';
import path from 'node:path';
import { codeOf, PATH_ESCAPES, ToolError } from './errors';

const { O_RDONLY, O_DIRECTORY, O_NOFOLLOW, O_WRONLY, O_CREAT, O_EXCL } = fs.constants;
const PROC_FDS = fs.existsSync('/proc/self/fd') ? '/proc/self/fd' : null;
/** Links followed in a row on the last component before giving up. */
const MAX_LINK_HOPS = 8;

/** A vault-relative path as plain components ("." and empty dropped, ".." applied). */
export function splitRelative(relative: string): string[] {
  if (relative.includes('\0')) throw new ToolError('path contains a NUL byte');
  if (relative.startsWith('/') || /^[A-Za-z]:/.test(relative)) throw new ToolError(PATH_ESCAPES);
  const parts: string[] = [];
  for (const part of relative.split('/')) {
    if (part === '..') {
      if (parts.length === 0) throw new ToolError(PATH_ESCAPES);
      parts.pop();
    } else if (part !== '' && part !== '.') {
      parts.push(part);
    }
  }
  if (parts.length === 0) throw new ToolError(PATH_ESCAPES);
  return parts;
}

/** True when `inner` is `outer` or lies inside it, compared component by component. */
export function isWithin(outer: string, inner: string): boolean {
  const relative = path.relative(outer, inner);
  return relative === '' || (!relative.startsWith('..') && !path.isAbsolute(relative) && relative.split(path.sep)[0] !== '..');
}

/** An opened folder of the vault: its descriptor, its real path and how to name its entries. */
class Folder {
  constructor(
    readonly fd: number,
    readonly real: string,
  ) {}

  /** The entry's name through the opened folder, so the folder cannot be swapped underneath. */
  entry(name: string): string {
    return PROC_FDS ? `${PROC_FDS}/${this.fd}/${name}` : path.join(this.real, name);
  }

  close(): void {
    fs.closeSync(this.fd);
  }
}

export interface Target {
  folder: Folder;
  name: string;
  parts: string[];
}

export class VaultFs {
  constructor(readonly vault: string) {}

  /** The vault's real path; fails with the system's text when it does not exist. */
  realVault(): string {
    return fs.realpathSync(this.vault);
  }

  /**
   * Runs `action` with the opened folder that holds `relative` and the item's name. With
   * `create`, missing folders on the way are made (each checked once made).
   */
  withTarget<T>(relative: string, create: boolean, action: (target: Target) => T): T {
    const parts = splitRelative(relative);
    const root = this.realVault();
    let folder = openFolder(root, root);
    try {
      for (const part of parts.slice(0, -1)) {
        const next = openChild(folder, part, root, create);
        folder.close();
        folder = next;
      }
      return action({ folder, name: parts[parts.length - 1], parts });
    } finally {
      folder.close();
    }
  }

  /**
   * The relative path a link at the last component stands for when it leads to a place inside
   * the vault; a link that leads out is refused.
   */
  followLink(target: Target): string {
    let real: string;
    try {
      real = fs.realpathSync(target.folder.entry(target.name));
    } catch (error) {
      if (codeOf(error) === 'ENOENT') throw new ToolError(PATH_ESCAPES);
      throw error;
    }
    const root = this.realVault();
    if (!isWithin(root, real) || real === root) throw new ToolError(PATH_ESCAPES);
    return path.relative(root, real).split(path.sep).join('/');
  }

  /** Where a link at `relative` leads, as a vault-relative path; refused when it leads out. */
  linkTarget(relative: string): string {
    return this.withTarget(relative, false, (target) => this.followLink(target));
  }

  /** Reads a file as UTF-8 text; links at the last component are followed while they stay inside. */
  readText(relative: string, hops = 0): string {
    const outcome = this.withTarget(relative, false, (target): { text: string } | { link: string } => {
      let fd: number;
      try {
        fd = fs.openSync(target.folder.entry(target.name), O_RDONLY | O_NOFOLLOW);
      } catch (error) {
        if (codeOf(error) === 'ELOOP') return { link: this.followLink(target) };
        throw error;
      }
      try {
        if (!fs.fstatSync(fd).isFile()) throw new ToolError('not a file');
        return { text: decodeUtf8(fs.readFileSync(fd)) };
      } finally {
        fs.closeSync(fd);
      }
    });
    if ('text' in outcome) return outcome.text;
    if (hops >= MAX_LINK_HOPS) throw new ToolError('too many levels of links');
    return this.readText(outcome.link, hops + 1);
  }

  /** The item's kind at `relative` without following a link there; null when nothing is there. */
  kindOf(relative: string): 'file' | 'folder' | 'link' | 'other' | null {
    try {
      return this.withTarget(relative, false, (target) => {
        const info = fs.lstatSync(target.folder.entry(target.name));
        return info.isSymbolicLink() ? 'link' : info.isFile() ? 'file' : info.isDirectory() ? 'folder' : 'other';
      });
    } catch (error) {
      if (codeOf(error) === 'ENOENT' || codeOf(error) === 'ENOTDIR') return null;
      throw error;
    }
  }

  /**
   * Writes a whole file through a temporary file in the same folder, so the file is never seen
   * half-written. With `exclusive` the file must not exist yet (`existsMessage` otherwise).
   * A link at the last component is written through when it leads to a place in the vault.
   */
  writeText(relative: string, content: string, options: { exclusive?: string } = {}, hops = 0): void {
    const link = this.withTarget(relative, true, (target) => {
      const destination = target.folder.entry(target.name);
      let existing: fs.Stats | null = null;
      try {
        existing = fs.lstatSync(destination);
      } catch (error) {
        if (codeOf(error) !== 'ENOENT') throw error;
      }
      if (existing && options.exclusive) throw new ToolError(options.exclusive);
      if (existing?.isSymbolicLink()) return this.followLink(target);
      if (existing && !existing.isFile()) throw new ToolError('not a file');
      writeThroughTemporary(target, content, existing ? existing.mode & 0o7777 : null, options.exclusive);
      return null;
    });
    if (link === null) return;
    if (hops >= MAX_LINK_HOPS) throw new ToolError('too many levels of links');
    this.writeText(link, content, options, hops + 1);
  }

  /** Renames a file; fails with `existsMessage` when anything is at the new path already. */
  renameNoReplace(from: string, to: string, existsMessage: string): void {
    this.withTarget(from, false, (source) => {
      const sourcePath = source.folder.entry(source.name);
      const info = fs.lstatSync(sourcePath);
      if (!info.isFile() && !info.isSymbolicLink()) throw new ToolError('not a file');
      this.withTarget(to, true, (target) => {
        if (source.folder.real === target.folder.real && source.name === target.name) return;
        const targetPath = target.folder.entry(target.name);
        try {
          // A new link to the file fails when the name is taken, so nothing is ever replaced.
          fs.linkSync(sourcePath, targetPath);
        } catch (error) {
          if (codeOf(error) === 'EEXIST') throw new ToolError(existsMessage);
          if (codeOf(error) !== 'EPERM' && codeOf(error) !== 'EXDEV') throw error;
          if (fs.existsSync(targetPath)) throw new ToolError(existsMessage);
          fs.renameSync(sourcePath, targetPath);
          return;
        }
        fs.unlinkSync(sourcePath);
      });
    });
  }

  /** Moves a file (or a link, as a link) to `to`, whose folders are made when missing. */
  move(from: string, to: string): void {
    this.renameNoReplace(from, to, 'the destination already exists');
  }

  /** Removes a folder below the vault with everything in it; links inside are removed as links. */
  removeTree(relative: string): void {
    this.withTarget(relative, true, (target) => {
      fs.rmSync(target.folder.entry(target.name), { recursive: true, force: true });
    });
  }
}

function openFolder(at: string, root: string): Folder {
  const fd = fs.openSync(at, O_RDONLY | O_DIRECTORY);
  const real = PROC_FDS ? fs.readlinkSync(`${PROC_FDS}/${fd}`) : fs.realpathSync(at);
  if (!isWithin(root, real)) {
    fs.closeSync(fd);
    throw new ToolError(PATH_ESCAPES);
  }
  return new Folder(fd, real);
}

/** Opens a folder inside an opened one (links followed, then checked); makes it when asked. */
function openChild(parent: Folder, name: string, root: string, create: boolean): Folder {
  const at = parent.entry(name);
  try {
    return openFolder(at, root);
  } catch (error) {
    if (codeOf(error) !== 'ENOENT' || !create) throw error;
  }
  try {
    fs.mkdirSync(at);
  } catch (error) {
    // A link to somewhere missing would otherwise make the folder outside.
    if (codeOf(error) !== 'EEXIST') throw error;
  }
  return openFolder(at, root);
}

function writeThroughTemporary(target: Target, content: string, mode: number | null, exclusive: string | undefined): void {
  const temporaryName = `.${target.name}.${process.pid}-${Math.random().toString(36).slice(2, 10)}.tmp`;
  const temporary = target.folder.entry(temporaryName);
  const fd = fs.openSync(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode ?? 0o666);
  try {
    try {
      fs.writeFileSync(fd, content, 'utf8');
      if (mode !== null) fs.fchmodSync(fd, mode);
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    const destination = target.folder.entry(target.name);
    if (exclusive) {
      try {
        fs.linkSync(temporary, destination);
      } catch (error) {
        if (codeOf(error) === 'EEXIST') throw new ToolError(exclusive);
        throw error;
      }
      fs.unlinkSync(temporary);
    } else {
      fs.renameSync(temporary, destination);
    }
  } catch (error) {
    fs.rmSync(temporary, { force: true });
    throw error;
  }
}

const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
// The validator of newer Node versions is several times faster than a fatal decoder.
const isUtf8 = (buffer as { isUtf8?: (bytes: Uint8Array) => boolean }).isUtf8;

/** The bytes as text; text that is not valid UTF-8 is refused, as the native reader does. */
export function decodeUtf8(bytes: Buffer): string {
  if (isUtf8) {
    if (!isUtf8(bytes)) throw new ToolError('file is not valid UTF-8');
    return bytes.toString('utf8');
  }
  try {
    return decoder.decode(bytes);
  } catch {
    throw new ToolError('file is not valid UTF-8');
  }
}
