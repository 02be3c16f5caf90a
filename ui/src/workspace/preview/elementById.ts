/** The first element inside `root` whose id is exactly `id` (no selector syntax involved). */
export function elementById(root: ParentNode, id: string): Element | undefined {
  return [...root.querySelectorAll('[id]')].find((element) => element.id === id);
}
