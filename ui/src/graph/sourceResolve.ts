import { normaliseRelativePath } from './keys';
import { directoryOf } from './sourceGraphParts';

const SCRIPT_SUFFIX = /\.(?:js|mjs|cjs|ts|tsx|jsx)$/i;
const FILE_EXTENSIONS = ['.ts', '.tsx', '.js', '.jsx', '.mjs', '.cjs', '.py', '.rs', '.cpp', '.c', '.h', '.hpp', '.ino'];
const INDEX_FILES = ['/index.ts', '/index.tsx', '/index.js', '/index.mjs'];
/** What is tried after the base itself, in order. */
const SUFFIXES = [...FILE_EXTENSIONS, ...INDEX_FILES, '/mod.rs'];

/**
 * Finds the file a local import names among the root's relative paths: the specifier as a
 * root-relative path, then relative to the importing file with each known extension, index file
 * and Rust module file, and for a header the first file whose path ends with it.
 */
export class LocalImportResolver {
  private headerIndex: Map<string, string> | null = null;
  private suffixIndex: Map<string, string> | null = null;

  /** `paths` in record order. */
  constructor(private readonly paths: readonly string[], private readonly known: ReadonlySet<string>) {}

  /** The relative path of the imported file, or null. */
  resolve(specifier: string, importingPath: string): string | null {
    const spec = specifier.replace(/\\/g, '/').replace(SCRIPT_SUFFIX, '');
    const base = normaliseRelativePath(`${directoryOf(importingPath)}/${spec}`);
    let bare = spec.startsWith('./') ? spec.slice(2) : spec;
    bare = bare.startsWith('/') ? bare.slice(1) : bare;
    const found = this.lookUp(bare, false) ?? this.lookUp(base, false) ?? this.lookUpSuffixed(base);
    if (found !== null) return found;
    if (spec.endsWith('.h') || spec.endsWith('.hpp')) return this.headers().get(spec) ?? null;
    return null;
  }

  /**
   * The first of base + suffix, in suffix order, that is a known path. A non-empty normalised
   * base followed by a suffix is normal already, so the answer is read from an index of every
   * known path by the base it would be found from.
   */
  private lookUpSuffixed(base: string): string | null {
    if (base !== '') return this.suffixes().get(base) ?? null;
    for (const suffix of SUFFIXES) {
      const found = this.lookUp(suffix, false);
      if (found !== null) return found;
    }
    return null;
  }

  /** Base → the known path that base + the earliest suffix names. */
  private suffixes(): Map<string, string> {
    if (this.suffixIndex) return this.suffixIndex;
    const earliest = new Map<string, number>();
    const index = new Map<string, string>();
    for (const path of this.known) {
      SUFFIXES.forEach((suffix, order) => {
        if (!path.endsWith(suffix) || path.length === suffix.length) return;
        const base = path.slice(0, -suffix.length);
        if ((earliest.get(base) ?? SUFFIXES.length) <= order) return;
        earliest.set(base, order);
        index.set(base, path);
      });
    }
    this.suffixIndex = index;
    return index;
  }

  /** A candidate's normalised form, then the candidate as written. */
  private lookUp(candidate: string, normal: boolean): string | null {
    if (normal) return this.known.has(candidate) ? candidate : null;
    const normalised = normaliseRelativePath(candidate);
    if (this.known.has(normalised)) return normalised;
    return this.known.has(candidate) ? candidate : null;
  }

  /**
   * Every header path, and every tail of one after a "/", mapped to the first header in record
   * order that has it: the same answer as scanning the records for a path equal to the
   * specifier or ending with "/" and the specifier, without a scan per include.
   */
  private headers(): Map<string, string> {
    if (this.headerIndex) return this.headerIndex;
    const index = new Map<string, string>();
    const remember = (key: string, path: string) => {
      if (!index.has(key)) index.set(key, path);
    };
    for (const path of this.paths) {
      if (!path.endsWith('.h') && !path.endsWith('.hpp')) continue;
      remember(path, path);
      for (let slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        remember(path.slice(slash + 1), path);
      }
    }
    this.headerIndex = index;
    return index;
  }
}
