/** A property value of the properties block. */
export type PropertyValue = boolean | number | string | string[];

export interface FrontmatterResult {
  /** The text between the delimiters, or null when there is no block. */
  raw: string | null;
  /** Keys in the order they first appear. */
  data: Map<string, PropertyValue>;
  body: string;
  hasFrontmatter: boolean;
}

const LIST_ITEM = /^\s+-\s+(.*)$/;
const KEY_LINE = /^([A-Za-z0-9_-]+):\s*(.*)$/;
const NUMBER = /^-?\d+(\.\d+)?$/;
const OPENING = '---\n';
const CLOSING = '\n---\n';

/** Reads the properties block at the top of a note (display and editing tools). */
export function parseFrontmatter(text?: string | null): FrontmatterResult {
  const input = text ?? '';
  const normalised = (input.startsWith('\uFEFF') ? input.slice(1) : input).replace(/\r\n/g, '\n');
  // The closing delimiter must start after the opening line's own LF, so "---\n---\n" is no block.
  const close = normalised.startsWith(OPENING) ? normalised.indexOf(CLOSING, OPENING.length) : -1;
  if (close < 0) return { raw: null, data: new Map(), body: input, hasFrontmatter: false };
  const raw = normalised.slice(OPENING.length, close);
  const rest = normalised.slice(close + CLOSING.length);
  const body = rest.startsWith('\n') ? rest.slice(1) : rest;
  return { raw, data: readProperties(raw), body, hasFrontmatter: true };
}

function readProperties(raw: string): Map<string, PropertyValue> {
  const data = new Map<string, PropertyValue>();
  let listKey: string | null = null;
  let items: string[] = [];
  const storeList = () => {
    if (listKey !== null) data.set(listKey, items);
    listKey = null;
    items = [];
  };
  for (const line of raw.split('\n')) {
    const trimmed = line.trim();
    if (trimmed === '' || trimmed.startsWith('#')) continue;
    const item = listKey !== null ? LIST_ITEM.exec(line) : null;
    if (item) {
      // List items stay texts: a tag list of "2024" must not turn into numbers.
      items.push(unquote(item[1].trim()));
      continue;
    }
    const pair = KEY_LINE.exec(line);
    if (!pair) continue;
    storeList();
    const value = pair[2].trim();
    if (value === '') listKey = pair[1];
    else data.set(pair[1], convert(unquote(value)));
  }
  storeList();
  return data;
}

function unquote(value: string): string {
  const quoted =
    (value.startsWith('"') && value.endsWith('"')) || (value.startsWith("'") && value.endsWith("'"));
  return quoted ? value.slice(1, -1) : value;
}

function convert(value: string): PropertyValue {
  if (value === 'true') return true;
  if (value === 'false') return false;
  if (NUMBER.test(value)) return Number(value);
  return value;
}

/** The display text of a property value. */
export function formatPropertyValue(value: PropertyValue): string {
  if (Array.isArray(value)) return value.join(', ');
  // String() of a number is its shortest round-trip form: 1.50 shows as 1.5, 007 as 7.
  return String(value);
}
