import type { GraphIndex } from './graphIndex';
import type { NotePlaces } from './notePlaces';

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
  // Edges come note by note, each from its note: a count per note gives every edge's source.
  private readonly edgesPerNote: Int32Array;
  /** A linked note's index (not yet its position: it may come later), or -1 - a tag's position. */
  private targets = new Int32Array(1024);
  private edgeCount = 0;

  constructor(
    noteCount: number,
    private readonly noteIndexById: NotePlaces,
  ) {
    this.notePositions = new Int32Array(noteCount);
    this.edgesPerNote = new Int32Array(noteCount);
  }

  putNote(noteIndex: number): void {
    this.notePositions[noteIndex] = this.nodeCount++;
  }

  putTag(tag: string): void {
    this.tagPositions.set(tag, this.nodeCount++);
  }

  putLink(fromNote: number, toNote: number): void {
    this.putEdge(fromNote, toNote);
  }

  putTagging(fromNote: number, tag: string): void {
    this.putEdge(fromNote, -1 - this.tagPositions.get(tag)!);
  }

  index(): GraphIndex {
    const source = new Int32Array(this.edgeCount);
    const target = new Int32Array(this.edgeCount);
    for (let note = 0, edge = 0; note < this.edgesPerNote.length; note += 1) {
      source.fill(this.notePositions[note], edge, edge + this.edgesPerNote[note]);
      edge += this.edgesPerNote[note];
    }
    for (let edge = 0; edge < this.edgeCount; edge += 1) {
      const end = this.targets[edge];
      target[edge] = end >= 0 ? this.notePositions[end] : -1 - end;
    }
    const { notePositions, noteIndexById, tagPositions } = this;
    return {
      nodeCount: this.nodeCount,
      source,
      target,
      missingIds: [],
      firstPosition: null,
      idPrefixes: () => new Set([NOTE_PREFIX, TAG_PREFIX]),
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

  // Plain arrays of numbers grow slowly here; a typed array doubled by hand does not.
  private putEdge(fromNote: number, end: number): void {
    if (this.edgeCount === this.targets.length) {
      const grown = new Int32Array(this.targets.length * 2);
      grown.set(this.targets);
      this.targets = grown;
    }
    this.targets[this.edgeCount++] = end;
    this.edgesPerNote[fromNote] += 1;
  }
}
