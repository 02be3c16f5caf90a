// Many-body repulsion through a Barnes–Hut quadtree kept in flat typed arrays. The arrays are
// reused from tick to tick and only grow, so a tick allocates nothing once the tree has reached
// its working size.

/** Repulsion: STRENGTH × mass ÷ max(distance, MIN_DISTANCE)², away from the mass. */
export const REPULSION_STRENGTH = 12000;
export const REPULSION_MIN_DISTANCE = 3;
/** A cell is approximated by its centre of mass when its side ÷ distance is below this. */
export const OPENING_RATIO = 1.2;
/** Closer than this, two bodies push each other not at all. */
const NEGLIGIBLE_DISTANCE = 0.0001;
/**
 * Deeper than this, a leaf keeps several bodies instead of splitting: the cell's side is then a
 * 2^-40 share of the layout's extent, below any distance the forces can tell apart.
 */
const MAX_DEPTH = 40;
const ROOT_PADDING = 10;

const OPENING_SQUARED = OPENING_RATIO * OPENING_RATIO;
const NEGLIGIBLE_SQUARED = NEGLIGIBLE_DISTANCE * NEGLIGIBLE_DISTANCE;
const MIN_DISTANCE_SQUARED = REPULSION_MIN_DISTANCE * REPULSION_MIN_DISTANCE;

const EMPTY = -1;

export class BarnesHutTree {
  /** Number of cells in use; cell 0 is the root. */
  cellCount = 0;
  private capacity = 0;
  // Per cell: corner, side, body count, coordinate sums (then centre of mass), first of its four
  // children (EMPTY for a leaf), and the head of its body list (EMPTY when it holds none).
  private left = new Float64Array(0);
  private top = new Float64Array(0);
  private side = new Float64Array(0);
  private mass = new Float64Array(0);
  private massX = new Float64Array(0);
  private massY = new Float64Array(0);
  private child = new Int32Array(0);
  private body = new Int32Array(0);
  /** Per body: the next body in the same leaf (several only where bodies coincide). */
  private nextBody = new Int32Array(0);
  private stack = new Int32Array(4 * MAX_DEPTH + 8);

  /** Builds the tree over the first `count` bodies. */
  build(x: Float64Array, y: Float64Array, count: number): void {
    if (this.nextBody.length < count) this.nextBody = new Int32Array(Math.max(count, 2 * this.nextBody.length));
    this.ensureCells(Math.max(16, 2 * count + 1));
    let low = Infinity;
    let high = -Infinity;
    for (let i = 0; i < count; i += 1) {
      const xi = x[i];
      const yi = y[i];
      if (xi < low) low = xi;
      if (xi > high) high = xi;
      if (yi < low) low = yi;
      if (yi > high) high = yi;
    }
    if (count === 0) low = high = 0;
    this.cellCount = 0;
    this.addCell(low - ROOT_PADDING, low - ROOT_PADDING, Math.max(high - low, 1) + 2 * ROOT_PADDING);
    for (let i = 0; i < count; i += 1) this.insert(i, x[i], y[i], x, y);
    const { mass, massX, massY } = this;
    for (let c = 0; c < this.cellCount; c += 1) {
      if (mass[c] > 0) {
        massX[c] /= mass[c];
        massY[c] /= mass[c];
      }
    }
  }

  /** Adds each body's repulsion from all others to its velocity (the tree must be built over them). */
  applyRepulsion(x: Float64Array, y: Float64Array, vx: Float64Array, vy: Float64Array, count: number): void {
    const { mass, massX, massY, side, child, body, nextBody, stack } = this;
    for (let i = 0; i < count; i += 1) {
      const xi = x[i];
      const yi = y[i];
      let forceX = 0;
      let forceY = 0;
      let depth = 0;
      stack[depth++] = 0;
      while (depth > 0) {
        const c = stack[--depth];
        const cellMass = mass[c];
        if (cellMass === 0) continue;
        const first = child[c];
        if (first === EMPTY) {
          // A leaf: its bodies one by one (a single one unless bodies coincide), never itself.
          for (let b = body[c]; b !== EMPTY; b = nextBody[b]) {
            if (b === i) continue;
            const dx = xi - x[b];
            const dy = yi - y[b];
            const squared = dx * dx + dy * dy;
            if (squared < NEGLIGIBLE_SQUARED) continue;
            const scale = REPULSION_STRENGTH / ((squared < MIN_DISTANCE_SQUARED ? MIN_DISTANCE_SQUARED : squared) * Math.sqrt(squared));
            forceX += dx * scale;
            forceY += dy * scale;
          }
          continue;
        }
        const dx = xi - massX[c];
        const dy = yi - massY[c];
        const squared = dx * dx + dy * dy;
        if (squared < NEGLIGIBLE_SQUARED) continue;
        const cellSide = side[c];
        if (cellSide * cellSide < OPENING_SQUARED * squared) {
          const scale =
            (REPULSION_STRENGTH * cellMass) / ((squared < MIN_DISTANCE_SQUARED ? MIN_DISTANCE_SQUARED : squared) * Math.sqrt(squared));
          forceX += dx * scale;
          forceY += dy * scale;
        } else {
          // Pushed in reverse so that north-west is visited first, then north-east, south-west, south-east.
          stack[depth++] = first + 3;
          stack[depth++] = first + 2;
          stack[depth++] = first + 1;
          stack[depth++] = first;
        }
      }
      vx[i] += forceX;
      vy[i] += forceY;
    }
  }

  /** The deepest level in use (the root is level 0); for tests of the coincident-bodies stop. */
  depth(): number {
    let deepest = 0;
    const visit = (c: number, level: number): void => {
      deepest = Math.max(deepest, level);
      if (this.child[c] !== EMPTY) for (let q = 0; q < 4; q += 1) visit(this.child[c] + q, level + 1);
    };
    if (this.cellCount > 0) visit(0, 0);
    return deepest;
  }

  private insert(i: number, px: number, py: number, x: Float64Array, y: Float64Array): void {
    let c = 0;
    for (let level = 0; ; level += 1) {
      // Re-read on every step: a split may have grown (replaced) the arrays.
      const { mass, massX, massY, child, body } = this;
      mass[c] += 1;
      massX[c] += px;
      massY[c] += py;
      if (child[c] !== EMPTY) {
        c = child[c] + this.quadrant(c, px, py);
        continue;
      }
      const held = body[c];
      if (held === EMPTY || (x[held] === px && y[held] === py) || level >= MAX_DEPTH) {
        // An empty leaf takes the body; a leaf of coincident bodies, or one at the depth limit,
        // keeps it in its list instead of splitting without end.
        this.nextBody[i] = held;
        body[c] = i;
        return;
      }
      // Split: the bodies held so far move down to their quadrant, then the new one goes down too.
      const first = this.split(c);
      const moved = first + this.quadrant(c, x[held], y[held]);
      this.body[moved] = held;
      this.body[c] = EMPTY;
      this.mass[moved] = this.mass[c] - 1;
      this.massX[moved] = this.massX[c] - px;
      this.massY[moved] = this.massY[c] - py;
      c = first + this.quadrant(c, px, py);
    }
  }

  private quadrant(c: number, px: number, py: number): number {
    const half = this.side[c] / 2;
    return (py >= this.top[c] + half ? 2 : 0) + (px >= this.left[c] + half ? 1 : 0);
  }

  /** Adds the four quadrants of cell c (north-west, north-east, south-west, south-east); returns the first. */
  private split(c: number): number {
    this.ensureCells(this.cellCount + 4);
    const half = this.side[c] / 2;
    const first = this.addCell(this.left[c], this.top[c], half);
    this.addCell(this.left[c] + half, this.top[c], half);
    this.addCell(this.left[c], this.top[c] + half, half);
    this.addCell(this.left[c] + half, this.top[c] + half, half);
    this.child[c] = first;
    return first;
  }

  private addCell(left: number, top: number, side: number): number {
    const c = this.cellCount++;
    this.left[c] = left;
    this.top[c] = top;
    this.side[c] = side;
    this.mass[c] = 0;
    this.massX[c] = 0;
    this.massY[c] = 0;
    this.child[c] = EMPTY;
    this.body[c] = EMPTY;
    return c;
  }

  private ensureCells(needed: number): void {
    if (needed <= this.capacity) return;
    const capacity = Math.max(needed, 2 * this.capacity);
    const grow = <T extends Float64Array | Int32Array>(old: T, make: (n: number) => T): T => {
      const next = make(capacity);
      next.set(old.subarray(0, this.cellCount));
      return next;
    };
    this.left = grow(this.left, (n) => new Float64Array(n));
    this.top = grow(this.top, (n) => new Float64Array(n));
    this.side = grow(this.side, (n) => new Float64Array(n));
    this.mass = grow(this.mass, (n) => new Float64Array(n));
    this.massX = grow(this.massX, (n) => new Float64Array(n));
    this.massY = grow(this.massY, (n) => new Float64Array(n));
    this.child = grow(this.child, (n) => new Int32Array(n));
    this.body = grow(this.body, (n) => new Int32Array(n));
    this.capacity = capacity;
  }
}
