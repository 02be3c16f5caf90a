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
  const steps = noteGraphSteps(notes, facts);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Notes handled between two pauses of `noteGraphSteps`: each takes a microsecond or two. */
const NOTES_PER_STEP = 256;

/**
 * The note graph built a few hundred notes at a time: it pauses (yields) between them, so that
 * whoever drives it can give the page its thread back and go on later. The notes and the facts
 * must stay as they are until it returns the graph.
 */
export function* noteGraphSteps(notes: readonly Note[], facts: NoteFacts): Generator<void, IndexedGraph, void> {
  const parts = new Array<BuiltNoteParts>(notes.length);
  // Each note's node id is built once and shared by its node and every edge that ends at it.
  const nodeIds = new Array<string>(notes.length);
  const titleIndex = new Map<string, number>();
  const ids = new IdUniqueness();
  for (let index = 0; index < notes.length; index += 1) {
    if (index > 0 && index % NOTES_PER_STEP === 0) yield;
    const note = notes[index];
    parts[index] = facts.builtOf(note);
    nodeIds[index] = parts[index].nodeId ??= noteNodeId(note.id);
    titleIndex.set(note.title, index);
    ids.add(note.id, index);
  }
  yield;
  const { noteIndexById, nodeIdsUnique, edgeIdsUnique } = ids;
  const nodes = new ById<GraphNode>(nodeIdsUnique);
  const edges = new ById<GraphEdge>(edgeIdsUnique);
  // When nothing is replaced in place, every node and edge stays where it was put.
  const positions = nodeIdsUnique && edgeIdsUnique ? new NoteGraphPositions(notes.length, noteIndexById) : null;
  const tagNodes = new Map<string, GraphNode>();
  yield;
  for (let index = 0; index < notes.length; index += 1) {
    if (index > 0 && index % NOTES_PER_STEP === 0) yield;
    const note = notes[index];
    const read = facts.of(note);
    const { targets, tags } = read;
    const sourceId = nodeIds[index];
    const built = parts[index];
    built.node ??= noteNode(note, read, sourceId);
    nodes.put(built.node);
    positions?.putNote(index);
    for (let place = 0; place < targets.length; place += 1) {
      const target = targets[place];
      // The empty target ("[[   ]]") never names a note.
      const linked = target === '' ? undefined : titleIndex.get(target);
      if (linked === undefined) continue;
      // The edge stays the same object while the title still names a note with the same id.
      const linkedId = notes[linked].id;
      if (built.linkedIds[place] !== linkedId) {
        built.links[place] = noteEdge(`edge:${note.id}:links_to:${linkedId}`, sourceId, nodeIds[linked], 'links_to', note.path);
        built.linkedIds[place] = linkedId;
      }
      edges.put(built.links[place]);
      positions?.putLink(index, linked);
    }
    for (let place = 0; place < tags.length; place += 1) {
      const tag = tags[place];
      let tagged = tagNodes.get(tag);
      if (tagged === undefined) {
        tagged = facts.tagNode(tag, note.path);
        tagNodes.set(tag, tagged);
        nodes.put(tagged);
        positions?.putTag(tag);
      }
      built.taggings[place] ??= noteEdge(`edge:${note.id}:tagged_with:${tag}`, sourceId, tagged.id, 'tagged_with', note.path);
      edges.put(built.taggings[place]);
      positions?.putTagging(index, tag);
    }
  }
  facts.keepTagNodes(tagNodes);
  return positions ? new IndexedGraph(nodes.values(), edges.values(), () => positions.index()) : new IndexedGraph(nodes.values(), edges.values());
}

/** What a note's part of the graph takes from its text. */
interface NoteGraphFacts {
  targets: string[];
  tags: string[];
  properties: Map<string, string>;
}

/**
 * The nodes and edges a note's part of the graph was last built with. A rebuild hands out the
 * same objects for whatever an edit left alone, so what changed between two graphs is found by
 * identity (the query worker is sent only that).
 */
interface BuiltNoteParts {
  nodeId: string | undefined;
  node: GraphNode | undefined;
  /** By place among the note's link targets; an entry is stale once its title names another note. */
  links: GraphEdge[];
  /** The id of the note each link led to when its edge was made. */
  linkedIds: string[];
  /** By place among the note's tags. */
  taggings: GraphEdge[];
}

/**
 * What each note's text gave the graph, kept by whoever rebuilds the graph again and again (the
 * graph panel). Notes keep their identity until their text changes: a rebuild after a key typed
 * into one note reads that note again, not the whole vault.
 */
export class NoteFacts {
  private readonly byNote = new WeakMap<Note, NoteGraphFacts>();
  private readonly built = new WeakMap<Note, BuiltNoteParts>();
  /** The tag nodes of the last build, by tag. */
  private tagNodes = new Map<string, GraphNode>();

  of(note: Note): NoteGraphFacts {
    let facts = this.byNote.get(note);
    if (!facts) {
      facts = { targets: extractWikilinks(note.content), tags: extractTags(note.content), properties: readGraphProperties(note.content) };
      this.byNote.set(note, facts);
    }
    return facts;
  }

  /** The parts built for a note last time: a note's text never changes under the same object. */
  builtOf(note: Note): BuiltNoteParts {
    let parts = this.built.get(note);
    if (!parts) {
      parts = { nodeId: undefined, node: undefined, links: [], linkedIds: [], taggings: [] };
      this.built.set(note, parts);
    }
    return parts;
  }

  /** The tag's node of the last build while the first note with the tag keeps its path, else a new one. */
  tagNode(tag: string, firstNotePath: string): GraphNode {
    const node = this.tagNodes.get(tag);
    return node?.sourcePath === firstNotePath ? node : tagNode(`tag:${tag}`, tag, firstNotePath);
  }

  /** Keeps a build's tag nodes for the next one; tags no longer written are forgotten. */
  keepTagNodes(nodes: Map<string, GraphNode>): void {
    this.tagNodes = nodes;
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
 * Whether ids can repeat, learnt one note at a time. Node ids repeat only when note ids do. Edge
 * ids are built by joining ids with ":"; without a ":" inside any note id (tags never hold one)
 * distinct notes and targets always give distinct edge ids. Knowing this lets the builder skip
 * hashing every id.
 */
class IdUniqueness {
  readonly noteIndexById = new Map<string, number>();
  private notes = 0;
  private colonFree = true;

  add(noteId: string, index: number): void {
    this.noteIndexById.set(noteId, index);
    this.notes += 1;
    if (this.colonFree && noteId.includes(':')) this.colonFree = false;
  }

  get nodeIdsUnique(): boolean {
    return this.noteIndexById.size === this.notes;
  }

  get edgeIdsUnique(): boolean {
    return this.nodeIdsUnique && this.colonFree;
  }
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
