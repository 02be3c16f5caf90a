import { IndexedGraph } from './graphIndex';
import { noteBucket } from './graphModel';
import { NoteGraphPositions } from './noteGraphPositions';
import { notePlaces, titlePlaces } from './notePlaces';
import { nodeTypeOfValue, readGraphProperties } from './graphProperties';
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
  const parts = new Array<NoteParts>(notes.length);
  // Each note's node id is built once and shared by its node and every edge that ends at it.
  const nodeIds = new Array<string>(notes.length);
  // Edge ids join ids with ":"; without a ":" inside any note id (tags never hold one), distinct
  // notes and targets always give distinct edge ids, and the builder can skip hashing every id.
  let colonFree = true;
  for (let index = 0; index < notes.length; index += 1) {
    if (index > 0 && index % NOTES_PER_STEP === 0) yield;
    const note = notes[index];
    parts[index] = facts.of(note);
    nodeIds[index] = parts[index].nodeId ??= noteNodeId(note.id);
    if (colonFree && note.id.includes(':')) colonFree = false;
  }
  yield;
  const noteIndexById = notePlaces(notes);
  const titleIndex = titlePlaces(notes);
  // Node ids repeat only when note ids do.
  const nodeIdsUnique = noteIndexById.size === notes.length;
  const edgeIdsUnique = nodeIdsUnique && colonFree;
  const nodes = new ById<GraphNode>(nodeIdsUnique);
  const edges = new ById<GraphEdge>(edgeIdsUnique);
  // When nothing is replaced in place, every node and edge stays where it was put.
  const positions = nodeIdsUnique && edgeIdsUnique ? new NoteGraphPositions(notes.length, noteIndexById) : null;
  const tagNodes = new Map<string, GraphNode>();
  yield;
  for (let index = 0; index < notes.length; index += 1) {
    if (index > 0 && index % NOTES_PER_STEP === 0) yield;
    const note = notes[index];
    const built = parts[index];
    const { targets, tags } = built;
    const sourceId = nodeIds[index];
    built.node ??= noteNode(note, built, sourceId);
    nodes.put(built.node);
    positions?.putNote(index);
    for (let place = 0; place < targets.length; place += 1) {
      const target = targets[place];
      // The empty target ("[[   ]]") never names a note.
      const linked = target === '' ? undefined : titleIndex.get(target);
      if (linked === undefined) continue;
      // The edge stays the same object while the title still names a note with the same id,
      // which its target, the linked note's node id, tells.
      const links = (built.links ??= new Array<GraphEdge | undefined>(targets.length));
      let link = links[place];
      if (link?.target !== nodeIds[linked]) {
        link = noteEdge(`edge:${note.id}:links_to:${notes[linked].id}`, sourceId, nodeIds[linked], 'links_to', note.path);
        links[place] = link;
      }
      edges.put(link);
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
      const taggings = (built.taggings ??= new Array<GraphEdge | undefined>(tags.length));
      const tagging = (taggings[place] ??= noteEdge(`edge:${note.id}:tagged_with:${tag}`, sourceId, tagged.id, 'tagged_with', note.path));
      edges.put(tagging);
      positions?.putTagging(index, tag);
    }
  }
  facts.keepTagNodes(tagNodes);
  return positions ? new IndexedGraph(nodes.values(), edges.values(), () => positions.index()) : new IndexedGraph(nodes.values(), edges.values());
}

/**
 * What a note's text gave the graph, and the nodes and edges its part of the graph was last
 * built with. A rebuild hands out the same objects for whatever an edit left alone, so what
 * changed between two graphs is found by identity (the query worker is sent only that). One
 * record per note of a large vault: its lists are made to size and left out while empty.
 */
interface NoteParts {
  readonly targets: readonly string[];
  readonly tags: readonly string[];
  /** The frontmatter's `type` value as written; '' when there is none. */
  readonly type: string;
  nodeId: string | undefined;
  node: GraphNode | undefined;
  /** By place among the link targets; an edge is stale once its title names another note. */
  links: (GraphEdge | undefined)[] | undefined;
  /** By place among the tags. */
  taggings: (GraphEdge | undefined)[] | undefined;
}

const NO_TEXTS: readonly string[] = Object.freeze([]);

/** The list as an array of its own exact size, or the shared empty one. */
function compact(texts: string[]): readonly string[] {
  return texts.length === 0 ? NO_TEXTS : texts.slice();
}

/**
 * What each note's text gave the graph, kept by whoever rebuilds the graph again and again (the
 * graph panel). Notes keep their identity until their text changes: a rebuild after a key typed
 * into one note reads that note again, not the whole vault.
 */
export class NoteFacts {
  private readonly byNote = new WeakMap<Note, NoteParts>();
  /** The tag nodes of the last build, by tag. */
  private tagNodes = new Map<string, GraphNode>();

  /** The note's facts and last built parts: a note's text never changes under the same object. */
  of(note: Note): NoteParts {
    let parts = this.byNote.get(note);
    if (!parts) {
      const { content } = note;
      parts = {
        targets: compact(extractWikilinks(content)),
        tags: compact(extractTags(content)),
        type: readGraphProperties(content).get('type') ?? '',
        nodeId: undefined,
        node: undefined,
        links: undefined,
        taggings: undefined,
      };
      this.byNote.set(note, parts);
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
    if (was.type !== is.type || !sameTexts(was.targets, is.targets) || !sameTexts(was.tags, is.tags)) return false;
  }
  return true;
}

function sameTexts(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((text, index) => text === b[index]);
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

function noteNode(note: Note, { targets, tags, type }: NoteParts, id: string): GraphNode {
  const meta: NoteMeta = { links: targets.length, tags: tags.length };
  return {
    id,
    type: nodeTypeOfValue(type),
    label: note.title,
    path: note.path,
    noteId: note.id,
    sourcePath: note.path,
    community: noteBucket(note.path),
    // The `type` value as written (not lower-cased) names the community; an empty one does not.
    communityName: type || DEFAULT_COMMUNITY_NAME,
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
