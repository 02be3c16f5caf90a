import type { NoteNodeType } from './types';

const PROPERTY_LINE = /^([a-zA-Z0-9_-]+):\s*(.+)$/;
const LEADING_QUOTE = /^["']/;
const TRAILING_QUOTE = /["']$/;

/**
 * Reads the small key/value map the graph builder needs from a note's frontmatter.
 * Deliberately stricter than `parseFrontmatter`: no byte-order mark, LF line ends only.
 */
export function readGraphProperties(content: string): Map<string, string> {
  const properties = new Map<string, string>();
  if (!content.startsWith('---')) return properties;
  // Any line starting with "---" closes the block, including "----".
  const close = content.indexOf('\n---', 3);
  if (close < 0) return properties;
  for (const line of content.slice(3, close).split('\n')) {
    const match = PROPERTY_LINE.exec(line);
    if (!match) continue;
    properties.set(match[1], match[2].replace(LEADING_QUOTE, '').replace(TRAILING_QUOTE, '').trim());
  }
  return properties;
}

const NODE_TYPES = new Map<string, NoteNodeType>([
  ['decision', 'decision'],
  ['architecture', 'component'],
  ['feature', 'feature'],
  ['artifact', 'artifact'],
]);

/** The node type a note's `type` property selects; anything unknown is a plain note. */
export function noteNodeType(properties: Map<string, string>): NoteNodeType {
  return nodeTypeOfValue(properties.get('type') ?? '');
}

/** The node type a `type` value as written selects ('' when the note has none). */
export function nodeTypeOfValue(type: string): NoteNodeType {
  return NODE_TYPES.get(type.toLowerCase()) ?? 'note';
}
