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

/** Shows `pieces` in `root`, where `shown` is on show; answers what is on show now. */
export function showPieces(root: Element, shown: readonly ShownPiece[], pieces: readonly string[]): ShownPiece[] {
  const spare = new Map<string, ShownPiece[]>();
  for (const piece of shown) {
    if (!piece.nodes.every((node) => node.parentNode === root)) continue;
    const same = spare.get(piece.html);
    if (same) same.push(piece);
    else spare.set(piece.html, [piece]);
  }
  const next = pieces.map((html) => spare.get(html)?.shift() ?? { html, nodes: parsePiece(html) });
  const placed = new Set<Node>(next.flatMap((piece) => piece.nodes));
  // Everything else goes first, so that the pieces kept are already in order and stay put.
  for (const node of [...root.childNodes]) if (!placed.has(node)) node.remove();
  let cursor = root.firstChild;
  for (const piece of next) {
    for (const node of piece.nodes) {
      if (node === cursor) cursor = cursor.nextSibling;
      else root.insertBefore(node, cursor);
    }
  }
  return next;
}
