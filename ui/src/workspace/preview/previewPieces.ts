// The article shows a note as consecutive pieces of sanitised HTML. When the note changes,
// pieces whose HTML is unchanged keep their nodes (with drawn math and diagrams, folded
// callouts and loaded pictures); only new pieces are parsed, and pieces gone are removed.

/** A piece on show: its HTML and the article's child nodes made from it. */
export interface ShownPiece {
  html: string;
  nodes: ChildNode[];
}

function parsePiece(html: string): ChildNode[] {
  // Template content is inert: nothing in it loads or runs before it joins the page.
  const template = document.createElement('template');
  template.innerHTML = html;
  return [...template.content.childNodes];
}

/** False once something replaced one of the piece's nodes in the article (a picture that failed, say). */
const intact = (root: Element, piece: ShownPiece) => piece.nodes.every((node) => node.parentNode === root);

/** Shows `pieces` in `root`, where `shown` is on show; answers what is on show now. */
export function showPieces(root: Element, shown: readonly ShownPiece[], pieces: readonly string[]): ShownPiece[] {
  // A key changes a few pieces in one place: the pieces before and after it stay as they are.
  let start = 0;
  while (start < shown.length && start < pieces.length && shown[start].html === pieces[start] && intact(root, shown[start])) start += 1;
  let end = 0;
  while (
    end < shown.length - start &&
    end < pieces.length - start &&
    shown[shown.length - 1 - end].html === pieces[pieces.length - 1 - end] &&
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
  const middle = pieces.slice(start, pieces.length - end).map((html) => spare.get(html)?.shift() ?? { html, nodes: parsePiece(html) });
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
