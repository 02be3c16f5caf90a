import type { GraphIndex } from './graphIndex';

const NOTE_PREFIX = 'note:';
const TAG_PREFIX = 'tag:';

/**
 * Where the note graph builder puts each node and edge, kept as it goes, so that the note
 * graph's index costs no id lookups: it is rebuilt on every edit, and its first view should not
 * have to find every edge end again. Only for a build in which no id repeats.
 */
export class NoteGraphPositions {
  private nodeCount = 0;
  private readonly notePositions: Int32Array;
  private readonly tagPositions = new Map<string, number>();
  private readonly sources: number[] = [];
  /** A linked note's index (not yet its position: it may come later), or -1 - a tag's position. */
  private readonly targets: number[] = [];

  constructor(
    noteCount: number,
    private readonly noteIndexById: ReadonlyMap<string, number>,
  ) {
    this.notePositions = new Int32Array(noteCount);
  }

  putNote(noteIndex: number): void {
    this.notePositions[noteIndex] = this.nodeCount++;
  }

  putTag(tag: string): void {
    this.tagPositions.set(tag, this.nodeCount++);
  }

  putLink(fromNote: number, toNote: number): void {
    this.sources.push(this.notePositions[fromNote]);
    this.targets.push(toNote);
  }

  putTagging(fromNote: number, tag: string): void {
    this.sources.push(this.notePositions[fromNote]);
    this.targets.push(-1 - this.tagPositions.get(tag)!);
  }

  index(): GraphIndex {
    const target = new Int32Array(this.targets.length);
    this.targets.forEach((end, edge) => {
      target[edge] = end >= 0 ? this.notePositions[end] : -1 - end;
    });
    const { notePositions, noteIndexById, tagPositions } = this;
    return {
      nodeCount: this.nodeCount,
      source: Int32Array.from(this.sources),
      target,
      missingIds: [],
      firstPosition: null,
      idPrefixes: new Set([NOTE_PREFIX, TAG_PREFIX]),
      positionOf(id) {
        if (id.startsWith(NOTE_PREFIX)) {
          const note = noteIndexById.get(id.slice(NOTE_PREFIX.length));
          return note === undefined ? -1 : notePositions[note];
        }
        if (id.startsWith(TAG_PREFIX)) return tagPositions.get(id.slice(TAG_PREFIX.length)) ?? -1;
        return -1;
      },
    };
  }
}
