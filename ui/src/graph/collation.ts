const collator = new Intl.Collator();

/** Orders texts the way the user's locale sorts them (ties the views show are broken by it). */
export function compareText(a: string, b: string): number {
  return collator.compare(a, b);
}
