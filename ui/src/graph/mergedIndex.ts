import { MissingIds, type GraphIndex } from './graphIndex';

/**
 * The index of two graphs merged (the first's nodes and edges, then the second's), put together
 * from the two graphs' own indexes. After a note edit only the note graph is new: the source
 * graph's index is reused and no id of the large part is looked up again. Null when the two may
 * share an id (then a node of the second could stand behind the first's), which their prefixes
 * rule out for the note and source graphs.
 */
export function mergedIndex(first: GraphIndex, second: GraphIndex): GraphIndex | null {
  const prefixes = sharedFreePrefixes(first.idPrefixes(), second.idPrefixes());
  if (prefixes === null) return null;
  const offset = first.nodeCount;
  const missing = new MissingIds();
  const firstMissing = resolveMissing(first.missingIds, second, offset, missing);
  const secondMissing = resolveMissing(second.missingIds, first, 0, missing);
  const edgeCount = first.source.length + second.source.length;
  const source = new Int32Array(edgeCount);
  const target = new Int32Array(edgeCount);
  placeEnds(first.source, source, 0, 0, firstMissing);
  placeEnds(first.target, target, 0, 0, firstMissing);
  placeEnds(second.source, source, first.source.length, offset, secondMissing);
  placeEnds(second.target, target, first.source.length, offset, secondMissing);
  return {
    nodeCount: first.nodeCount + second.nodeCount,
    source,
    target,
    missingIds: missing.ids,
    firstPosition: mergedFirstPositions(first, second),
    idPrefixes: () => prefixes,
    positionOf: (id) => {
      const position = first.positionOf(id);
      if (position >= 0) return position;
      const later = second.positionOf(id);
      return later >= 0 ? later + offset : -1;
    },
  };
}

/** The union of two prefix sets that have nothing in common, else null. */
function sharedFreePrefixes(first: ReadonlySet<string> | null, second: ReadonlySet<string> | null): Set<string> | null {
  if (first === null || second === null) return null;
  for (const prefix of second) if (first.has(prefix)) return null;
  return new Set([...first, ...second]);
}

/**
 * End codes in the merged graph for the ids one graph misses: a node of the other graph (a
 * source file documenting a note), else a missing id of the merged graph.
 */
function resolveMissing(ids: readonly string[], other: GraphIndex, otherOffset: number, missing: MissingIds): number[] {
  return ids.map((id) => {
    const position = other.positionOf(id);
    return position >= 0 ? position + otherOffset : missing.code(id);
  });
}

/** Copies one graph's end positions into the merged list, renumbering its missing ends. */
function placeEnds(ends: Int32Array, into: Int32Array, at: number, offset: number, missing: readonly number[]): void {
  if (offset === 0 && missing.length === 0) {
    into.set(ends, at);
    return;
  }
  for (let edge = 0; edge < ends.length; edge += 1) {
    const end = ends[edge];
    into[at + edge] = end >= 0 ? end + offset : missing[-1 - end];
  }
}

function mergedFirstPositions(first: GraphIndex, second: GraphIndex): Int32Array | null {
  if (first.firstPosition === null && second.firstPosition === null) return null;
  const positions = new Int32Array(first.nodeCount + second.nodeCount);
  for (let position = 0; position < positions.length; position += 1) {
    const own = position < first.nodeCount ? first.firstPosition : second.firstPosition;
    const offset = position < first.nodeCount ? 0 : first.nodeCount;
    positions[position] = own === null ? position : own[position - offset] + offset;
  }
  return positions;
}
