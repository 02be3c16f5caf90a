// The knowledge graph's pure operations. No DOM and no timers: the same modules run in the
// UI, in the workers, in the MCP server and in the Node benchmarks.

export type * from './types';
export { noteFromRecord } from './notes';
export { parseFrontmatter, formatPropertyValue, type FrontmatterResult, type PropertyValue } from './frontmatter';
export { readGraphProperties, noteNodeType } from './graphProperties';
export {
  extractWikilinks,
  wikilinksToMarkdownLinks,
  findBacklinks,
  findUnresolvedLinks,
  rewriteWikilinks,
  buildTitleIndex,
  resolveWikilink,
} from './wikilinks';
export { extractTags } from './tags';
export { extractOutline, headingSlug, createPreviewHeadingIds, type OutlineEntry } from './outline';
export { charSum, titleKey, keySlug, rootPath, normaliseRelativePath } from './keys';
export { IndexedGraph, indexed, nodeDegrees } from './graphIndex';
export { emptyGraph, mergeGraphs, nodeOrigin, noteBucket, extensionBucket } from './graphModel';
export { buildNoteGraph, NoteFacts, noteGraphSteps, noteNodeId, sameNoteGraph } from './noteGraph';
export { NO_PLACES, notePlaces, noteTitled, titlePlaces, type NotePlaces } from './notePlaces';
export { stepWithin } from './steps';
export { filterGraph, type GraphFilter } from './filter';
export { localNeighbourhood } from './neighbourhood';
export { capDrawGraph, DRAW_NODE_LIMIT, DRAW_NEIGHBOUR_LIMIT, type DrawCap } from './drawCap';
export {
  graphStats,
  topHubs,
  communityKey,
  withDegrees,
  type GraphStats,
  type CommunityCarrier,
  type NodeWithDegree,
} from './analysis';
export { findPath, MAX_PATH_EDGES, type PathResult } from './path';
export {
  computeGraphView,
  HUB_COUNT,
  type GraphViewRequest,
  type GraphViewResult,
  type GraphMode,
  type OriginFilter,
} from './view';
export { toNodeLink, toNodeLinkNode, toNodeLinkLink, type NodeLinkGraph, type NodeLinkNode, type NodeLinkLink } from './nodeLink';
export {
  buildGraphArtifact,
  buildGraphIndex,
  nodeGroup,
  edgeGroup,
  NODES_PER_CHUNK,
  LINKS_PER_CHUNK,
  type GraphArtifact,
  type GraphArtifactInput,
  type GraphChunk,
  type ChunkEntry,
} from './artifact';
export {
  GraphArtifactSaver,
  ARTIFACT_QUIET_MS,
  type ArtifactSource,
  type GraphArtifactSaverOptions,
  type Invoke,
  type SaverClock,
} from './artifactSaver';
export { extractSource } from './sourceExtract';
export { extractImports } from './sourceImports';
export { extractSymbols } from './sourceSymbols';
export { detectCalls } from './sourceCalls';
export { buildSourceGraph, countSymbolNodes } from './sourceGraph';
export type {
  SourceFileRecord,
  SourceIndexRecord,
  ImportRecord,
  ExtractedSymbol,
  SymbolRecord,
  ExtractionResult,
} from './sourceTypes';
