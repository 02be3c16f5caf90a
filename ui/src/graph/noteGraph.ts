import { noteBucket } from './graphModel';
import { noteNodeType, readGraphProperties } from './graphProperties';
import { extractTags } from './tags';
import type { GraphEdge, GraphNode, KnowledgeGraph, Note, NoteMeta, TagMeta } from './types';
import { buildTitleIndex, extractWikilinks, resolveWikilink } from './wikilinks';

const DEFAULT_COMMUNITY_NAME = 'Vault Notes';

/** The node id of a note. */
export function noteNodeId(noteId: string): string {
  return `note:${noteId}`;
}

/**
 * The note graph: one node per note and per tag, `links_to` edges for resolved wikilinks and
 * `tagged_with` edges, in one pass over the notes. Ids put twice replace the earlier value in place.
 */
export function buildNoteGraph(notes: readonly Note[]): KnowledgeGraph {
  const titles = buildTitleIndex(notes);
  const nodes = new Map<string, GraphNode>();
  const edges = new Map<string, GraphEdge>();
  for (const note of notes) {
    const targets = extractWikilinks(note.content);
    const tags = extractTags(note.content);
    const sourceId = noteNodeId(note.id);
    nodes.set(sourceId, noteNode(note, targets.length, tags.length));
    for (const target of targets) {
      const linked = resolveWikilink(titles, target);
      if (!linked) continue;
      const edgeId = `edge:${note.id}:links_to:${linked.id}`;
      edges.set(edgeId, noteEdge(edgeId, sourceId, noteNodeId(linked.id), 'links_to', note.path));
    }
    for (const tag of tags) {
      const tagId = `tag:${tag}`;
      if (!nodes.has(tagId)) nodes.set(tagId, tagNode(tagId, tag, note.path));
      const edgeId = `edge:${note.id}:tagged_with:${tag}`;
      edges.set(edgeId, noteEdge(edgeId, sourceId, tagId, 'tagged_with', note.path));
    }
  }
  return { nodes: [...nodes.values()], edges: [...edges.values()] };
}

function noteNode(note: Note, links: number, tags: number): GraphNode {
  const properties = readGraphProperties(note.content);
  const meta: NoteMeta = { links, tags };
  return {
    id: noteNodeId(note.id),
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
