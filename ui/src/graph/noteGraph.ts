import { IndexedGraph } from './graphIndex';
import { noteBucket } from './graphModel';
import { NoteGraphPositions } from './noteGraphPositions';
import { noteNodeType, readGraphProperties } from './graphProperties';
import { extractTags } from './tags';
import type { GraphEdge, GraphNode, Note, NoteMeta, TagMeta } from './types';
import { extractWikilinks } from './wikilinks';

const DEFAULT_COMMUNITY_NAME = 'Vault Notes';

/** The node id of a note. */
export function noteNodeId(noteId: string): string {
  return `note:${noteId}`;
}

/**
 * The note graph: one node per note and per tag, `links_to` edges for resolved wikilinks and
 * `tagged_with` edges, in one pass over the notes. Ids put twice replace the earlier value in place.
 */
export function buildNoteGraph(notes: readonly Note[], facts: NoteFacts = new NoteFacts()): IndexedGraph {
  // Each note's node id is built once and shared by its node and every edge that ends at it.
  const nodeIds = notes.map((note) => noteNodeId(note.id));
  const titleIndex = new Map<string, number>();
  notes.forEach((note, index) => titleIndex.set(note.title, index));
  const { noteIndexById, nodeIdsUnique, edgeIdsUnique } = idUniqueness(notes);
  const nodes = new ById<GraphNode>(nodeIdsUnique);
  const edges = new ById<GraphEdge>(edgeIdsUnique);
  // When nothing is replaced in place, every node and edge stays where it was put.
  const positions = nodeIdsUnique && edgeIdsUnique ? new NoteGraphPositions(notes.length, noteIndexById) : null;
  const tagIds = new Map<string, string>();
  notes.forEach((note, index) => {
    const read = facts.of(note);
    const { targets, tags } = read;
    const sourceId = nodeIds[index];
    nodes.put(noteNode(note, read, sourceId));
    positions?.putNote(index);
    const linkPrefix = `edge:${note.id}:links_to:`;
    for (const target of targets) {
      // The empty target ("[[   ]]") never names a note.
      const linked = target === '' ? undefined : titleIndex.get(target);
      if (linked === undefined) continue;
      edges.put(noteEdge(linkPrefix + notes[linked].id, sourceId, nodeIds[linked], 'links_to', note.path));
      positions?.putLink(index, linked);
    }
    const tagPrefix = `edge:${note.id}:tagged_with:`;
    for (const tag of tags) {
      let tagId = tagIds.get(tag);
      if (tagId === undefined) {
        tagId = `tag:${tag}`;
        tagIds.set(tag, tagId);
        nodes.put(tagNode(tagId, tag, note.path));
        positions?.putTag(tag);
      }
      edges.put(noteEdge(tagPrefix + tag, sourceId, tagId, 'tagged_with', note.path));
      positions?.putTagging(index, tag);
    }
  });
  return positions ? new IndexedGraph(nodes.values(), edges.values(), () => positions.index()) : new IndexedGraph(nodes.values(), edges.values());
}

/** What a note's part of the graph takes from its text. */
interface NoteGraphFacts {
  targets: string[];
  tags: string[];
  properties: Map<string, string>;
}

/**
 * What each note's text gave the graph, kept by whoever rebuilds the graph again and again (the
 * graph panel). Notes keep their identity until their text changes: a rebuild after a key typed
 * into one note reads that note again, not the whole vault.
 */
export class NoteFacts {
  private readonly byNote = new WeakMap<Note, NoteGraphFacts>();

  of(note: Note): NoteGraphFacts {
    let facts = this.byNote.get(note);
    if (!facts) {
      facts = { targets: extractWikilinks(note.content), tags: extractTags(note.content), properties: readGraphProperties(note.content) };
      this.byNote.set(note, facts);
    }
    return facts;
  }
}

/**
 * Whether two note lists give the same note graph: the same notes in the same places, with the
 * same titles, paths, links, tags and type. Most keys typed change none of these, and then the
 * graph built for the earlier list stands for the later one.
 */
export function sameNoteGraph(before: readonly Note[], after: readonly Note[], facts: NoteFacts): boolean {
  if (before.length !== after.length) return false;
  for (let i = 0; i < after.length; i += 1) {
    const a = before[i];
    const b = after[i];
    if (a === b) continue;
    if (a.id !== b.id || a.title !== b.title || a.path !== b.path) return false;
    const was = facts.of(a);
    const is = facts.of(b);
    if (was.properties.get('type') !== is.properties.get('type') || !sameTexts(was.targets, is.targets) || !sameTexts(was.tags, is.tags)) return false;
  }
  return true;
}

function sameTexts(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((text, index) => text === b[index]);
}

/**
 * Whether ids can repeat. Node ids repeat only when note ids do. Edge ids are built by joining
 * ids with ":"; without a ":" inside any note id (tags never hold one) distinct notes and targets
 * always give distinct edge ids. Knowing this lets the builder skip hashing every id.
 */
function idUniqueness(notes: readonly Note[]): {
  noteIndexById: Map<string, number>;
  nodeIdsUnique: boolean;
  edgeIdsUnique: boolean;
} {
  const noteIndexById = new Map<string, number>();
  let colonFree = true;
  notes.forEach((note, index) => {
    noteIndexById.set(note.id, index);
    if (colonFree && note.id.includes(':')) colonFree = false;
  });
  const nodeIdsUnique = noteIndexById.size === notes.length;
  return { noteIndexById, nodeIdsUnique, edgeIdsUnique: nodeIdsUnique && colonFree };
}

/** Items in insertion order, where putting an id already present replaces the item in place. */
class ById<T extends { id: string }> {
  private readonly list: T[] = [];
  private readonly byId: Map<string, T> | null;

  /** With `idsUnique`, every id is known to be new and no lookup is needed. */
  constructor(idsUnique: boolean) {
    this.byId = idsUnique ? null : new Map();
  }

  put(item: T): void {
    if (this.byId) this.byId.set(item.id, item);
    else this.list.push(item);
  }

  values(): T[] {
    return this.byId ? [...this.byId.values()] : this.list;
  }
}

function noteNode(note: Note, { targets, tags, properties }: NoteGraphFacts, id: string): GraphNode {
  const meta: NoteMeta = { links: targets.length, tags: tags.length };
  return {
    id,
    type: noteNodeType(properties),
    label: note.title,
    path: note.path,
    noteId: note.id,
    sourcePath: note.path,
    community: noteBucket(note.path),
    // The `type` value as written (not lower-cased) names the community; an empty one does not.
    communityName: properties.get('type') || DEFAULT_COMMUNITY_NAME,
    meta,
  };
}

function tagNode(id: string, tag: string, firstNotePath: string): GraphNode {
  const meta: TagMeta = { tag };
  return { id, type: 'tag', label: `#${tag}`, sourcePath: firstNotePath, community: 9, communityName: 'Tags', meta };
}

function noteEdge(
  id: string,
  source: string,
  target: string,
  type: 'links_to' | 'tagged_with',
  notePath: string,
): GraphEdge {
  return { id, source, target, type, provenance: 'extracted', confidence: 1, sourcePath: notePath };
}
