/** The objects a chunk was made from and the text made of them. */
interface ChunkText {
  items: readonly object[];
  content: string;
}

/**
 * The chunk texts of the last artifact built, kept by whoever builds it again and again (the
 * saver). A graph rebuilt after an edit hands back the same node and edge objects for whatever
 * the edit left alone, so most chunks hold the same objects in the same order as last time:
 * their text is taken as it was instead of converting a thousand records and writing them out
 * again. A chunk's text depends only on its objects, which never change in place.
 */
export class ArtifactChunkTexts {
  private last = new Map<string, ChunkText>();
  private next = new Map<string, ChunkText>();

  /** A build starts: whatever an unfinished one made is dropped. */
  begin(): void {
    this.next = new Map();
  }

  /** The text of the chunk at `path` made of `items`: the last build's when it had the same objects, else `make()`. */
  text(path: string, items: readonly object[], make: () => string): string {
    const kept = this.last.get(path);
    const chunk = kept && sameItems(kept.items, items) ? kept : { items, content: make() };
    this.next.set(path, chunk);
    return chunk.content;
  }

  /** A build ran to its end: its chunks are what the next build compares against; the others are let go. */
  finish(): void {
    this.last = this.next;
    this.next = new Map();
  }
}

function sameItems(a: readonly object[], b: readonly object[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}
