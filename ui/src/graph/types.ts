/** A note as the UI layer holds it; a vault note has `id` equal to its `path`. */
export interface Note {
  id: string;
  title: string;
  /** Vault-relative, forward slashes, with the `.md` extension. */
  path: string;
  content: string;
  /** ISO-8601 time text. */
  updatedAt: string;
}

/** A note as the native core lists it. */
export interface NoteRecord {
  path: string;
  title: string;
  content: string;
  modifiedMs?: number;
  /** Why the file could not be read as text; absent when it could. */
  unreadable?: string;
}

export type NoteNodeType = 'note' | 'decision' | 'component' | 'feature' | 'artifact';

export type NodeType = NoteNodeType | 'tag' | 'folder' | 'file' | 'symbol' | 'package';

export type EdgeType =
  | 'links_to'
  | 'tagged_with'
  | 'contains'
  | 'defines'
  | 'imports'
  | 'calls'
  | 'references'
  | 'documents'
  | 'depends_on'
  | 'related_to';

export type Provenance = 'extracted' | 'inferred' | 'manual';

export type NodeOrigin = 'vault' | 'repo';

/** Kind-specific values of a node; source-graph nodes carry `origin` "repo". */
export interface NodeMeta {
  origin?: NodeOrigin;
  [key: string]: string | number | boolean | undefined;
}

export interface NoteMeta extends NodeMeta {
  links: number;
  tags: number;
}

export interface TagMeta extends NodeMeta {
  tag: string;
}

export interface FolderMeta extends NodeMeta {
  origin: 'repo';
  root: string;
}

export interface FileMeta extends NodeMeta {
  origin: 'repo';
  extension: string;
  sizeBytes: number;
  modifiedMs: number;
  extractKind?: 'markdown';
  headings?: number;
}

export interface HeadingMeta extends NodeMeta {
  origin: 'repo';
  headingDepth: number;
}

export type SymbolKind = 'function' | 'component' | 'method' | 'class' | 'type';

export interface SymbolMeta extends NodeMeta {
  origin: 'repo';
  symbolKind: SymbolKind;
  file: string;
}

export interface ManifestPackageMeta extends NodeMeta {
  origin: 'repo';
  version: string;
  manifest: string;
}

export interface DependencyPackageMeta extends NodeMeta {
  origin: 'repo';
  dependency: true;
  version?: string;
}

export interface GraphNode {
  /** Unique in the graph; the prefix ("note:", "tag:", "folder:", ...) tells the kind. */
  id: string;
  type: NodeType;
  label: string;
  path?: string;
  /** Note nodes only: the note's `id`. */
  noteId?: string;
  sourcePath?: string;
  /** A 1-based line number as decimal text (symbols and documentation headings). */
  sourceLine?: string;
  community: number;
  communityName: string;
  meta: NodeMeta;
}

export interface GraphEdge {
  id: string;
  source: string;
  target: string;
  type: EdgeType;
  provenance: Provenance;
  confidence: number;
  sourcePath?: string;
  /** A 1-based line number, or for `depends_on` the manifest section name. */
  sourceLine?: string;
  heading?: string;
}

export interface KnowledgeGraph {
  nodes: GraphNode[];
  edges: GraphEdge[];
}

/** The short summary of a repository that the native core reports for the source root. */
export interface SourceGitStatus {
  isRepo: boolean;
  root: string | null;
  branch: string | null;
  head: string | null;
  dirty: boolean;
  changedCount: number;
  untrackedCount: number;
  signature: string;
  summary: string;
}
