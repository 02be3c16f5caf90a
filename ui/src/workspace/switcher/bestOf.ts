// Keeps the best `limit` items of a stream without sorting the stream: a heap whose root is the
// worst item kept, so a newcomer that cannot make the list costs one comparison.

export class BestOf<T> {
  private readonly items: T[] = [];

  /** `better(a, b)` is true when `a` ranks before `b`; it must be a strict total order. */
  constructor(
    private readonly limit: number,
    private readonly better: (a: T, b: T) => boolean,
  ) {}

  /** Whether a newcomer has to beat `worst()` to be kept. */
  get full(): boolean {
    return this.items.length >= this.limit;
  }

  /** The worst item kept. */
  worst(): T | undefined {
    return this.items[0];
  }

  offer(item: T): void {
    const { items } = this;
    if (this.limit <= 0) return;
    if (items.length < this.limit) {
      items.push(item);
      this.siftUp(items.length - 1);
    } else if (this.better(item, items[0])) {
      items[0] = item;
      this.siftDown(0);
    }
  }

  /** The items kept, best first. */
  sorted(): T[] {
    return [...this.items].sort((a, b) => (this.better(a, b) ? -1 : this.better(b, a) ? 1 : 0));
  }

  // A parent is never better than its children: the root is the worst item.
  private siftUp(at: number): void {
    const { items } = this;
    while (at > 0) {
      const parent = (at - 1) >> 1;
      if (!this.better(items[parent], items[at])) return;
      [items[parent], items[at]] = [items[at], items[parent]];
      at = parent;
    }
  }

  private siftDown(at: number): void {
    const { items } = this;
    for (;;) {
      const left = at * 2 + 1;
      const right = left + 1;
      let worst = at;
      if (left < items.length && this.better(items[worst], items[left])) worst = left;
      if (right < items.length && this.better(items[worst], items[right])) worst = right;
      if (worst === at) return;
      [items[worst], items[at]] = [items[at], items[worst]];
      at = worst;
    }
  }
}
