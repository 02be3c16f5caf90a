// The article shows a note as consecutive pieces of sanitised HTML. When the note changes,
// pieces whose HTML is unchanged keep their nodes (with drawn math and diagrams, folded
// callouts and loaded pictures); only new pieces are parsed, and pieces gone are removed.
// A piece may hold pieces of its own (the footnote list and its items), so that a change to
// one item re-parses that item only.

/**
 * A piece around pieces of its own: `before` opens elements that `after` only closes, and the
 * items go into the innermost element `before` leaves open.
 */
export interface NestedPieces {
  before: string;
  items: readonly string[];
  after: string;
}

export type PreviewPiece = string | NestedPieces;

/** The whole HTML of a piece. */
export function pieceHtml(piece: PreviewPiece): string {
  return typeof piece === 'string' ? piece : piece.before + piece.items.join('') + piece.after;
}

/** The HTML of consecutive pieces: the whole preview. */
export const piecesHtml = (pieces: readonly PreviewPiece[]) => pieces.map(pieceHtml).join('');

/** A piece on show: its HTML (for a nested piece, without its items) and the article's child nodes made from it. */
export interface ShownPiece {
  html: string;
  nodes: ChildNode[];
  /** A nested piece's items on show, in the element that holds them. */
  items?: { slot: Element; shown: ShownPiece[] };
}

// NUL never survives the sanitiser, so no HTML piece can be mistaken for a nested one.
const keyOf = (piece: PreviewPiece) => (typeof piece === 'string' ? piece : `\0${piece.before}\0${piece.after}`);

function parsePiece(html: string): ChildNode[] {
  // Template content is inert: nothing in it loads or runs before it joins the page.
  const template = document.createElement('template');
  template.innerHTML = html;
  return [...template.content.childNodes];
}

/** False once something replaced one of the piece's nodes in the article (a picture that failed, say). */
const intact = (root: Element, piece: ShownPiece) => piece.nodes.every((node) => node.parentNode === root);

/** The element the items of a nested piece go into: the innermost one its `before` left open. */
function slotOf(nodes: readonly ChildNode[]): Element | null {
  const ELEMENT_NODE = 1;
  let slot = nodes.find((node): node is Element => node.nodeType === ELEMENT_NODE) ?? null;
  while (slot?.lastElementChild) slot = slot.lastElementChild;
  return slot;
}

function showPiece(piece: PreviewPiece): ShownPiece {
  if (typeof piece === 'string') return { html: piece, nodes: parsePiece(piece) };
  const nodes = parsePiece(piece.before + piece.after);
  const slot = slotOf(nodes);
  return { html: keyOf(piece), nodes, items: slot ? { slot, shown: [] } : undefined };
}

/** Shows `pieces` in `root`, where `shown` is on show; answers what is on show now. */
export function showPieces(root: Element, shown: readonly ShownPiece[], pieces: readonly PreviewPiece[]): ShownPiece[] {
  const next = showOuterPieces(root, shown, pieces.map(keyOf), pieces);
  next.forEach((piece, index) => {
    const nested = pieces[index];
    if (typeof nested !== 'string' && piece.items) piece.items.shown = showPieces(piece.items.slot, piece.items.shown, nested.items);
  });
  return next;
}

function showOuterPieces(root: Element, shown: readonly ShownPiece[], keys: readonly string[], pieces: readonly PreviewPiece[]): ShownPiece[] {
  // A key changes a few pieces in one place: the pieces before and after it stay as they are.
  let start = 0;
  while (start < shown.length && start < keys.length && shown[start].html === keys[start] && intact(root, shown[start])) start += 1;
  let end = 0;
  while (
    end < shown.length - start &&
    end < keys.length - start &&
    shown[shown.length - 1 - end].html === keys[keys.length - 1 - end] &&
    intact(root, shown[shown.length - 1 - end])
  ) {
    end += 1;
  }
  const before = shown.slice(start, shown.length - end);
  const spare = new Map<string, ShownPiece[]>();
  let damaged = root.childNodes.length !== shown.reduce((sum, piece) => sum + piece.nodes.length, 0);
  for (const piece of before) {
    if (!intact(root, piece)) {
      damaged = true;
      continue;
    }
    const same = spare.get(piece.html);
    if (same) same.push(piece);
    else spare.set(piece.html, [piece]);
  }
  const middle = pieces.slice(start, pieces.length - end).map((piece) => spare.get(keyOf(piece))?.shift() ?? showPiece(piece));
  const next = [...shown.slice(0, start), ...middle, ...shown.slice(shown.length - end)];
  if (damaged) {
    // Nodes that are no piece's any more (what replaced a node, say) go too.
    const placed = new Set<Node>(next.flatMap((piece) => piece.nodes));
    for (const node of [...root.childNodes]) if (!placed.has(node)) node.remove();
  } else {
    for (const pieces of spare.values()) for (const piece of pieces) for (const node of piece.nodes) node.remove();
  }
  // The middle pieces go in order after the last node of the unchanged start.
  let lastBefore: ChildNode | undefined;
  for (let index = start - 1; index >= 0 && !lastBefore; index -= 1) lastBefore = shown[index].nodes.at(-1);
  let cursor: ChildNode | null = lastBefore ? lastBefore.nextSibling : root.firstChild;
  for (const piece of middle) {
    for (const node of piece.nodes) {
      if (node === cursor) cursor = cursor.nextSibling;
      else root.insertBefore(node, cursor);
    }
  }
  return next;
}
