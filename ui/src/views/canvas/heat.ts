// The cooling schedule: the simulation runs while it is hot, the view is fitted once it has
// calmed down, and the layout is committed when it has nearly settled.

/** Ticks run only while the heat is above this. */
export const STOP_HEAT = 0.02;
/** The first fit happens once the heat is below this. */
export const FIT_HEAT = 0.3;
/** Cooling through this schedules a layout commit. */
export const COMMIT_HEAT = 0.08;
export const HEAT_DECAY = 0.985;
/** The least heat after a drag step and after a double click. */
export const DRAG_HEAT = 0.35;
export const DOUBLE_CLICK_HEAT = 0.3;

export class HeatSchedule {
  alpha = 1;
  /** The heat at the end of the previous tick. */
  private previous = 1;

  get running(): boolean {
    return this.alpha > STOP_HEAT;
  }

  get coolEnoughToFit(): boolean {
    return this.alpha < FIT_HEAT;
  }

  restart(): void {
    this.alpha = 1;
    this.previous = 1;
  }

  /** Raises the heat to at least `least`. */
  warm(least: number): void {
    this.alpha = Math.max(this.alpha, least);
  }

  /** Cools by one tick; true when this tick crossed the commit heat. */
  cool(): boolean {
    this.alpha *= HEAT_DECAY;
    const crossed = this.previous > COMMIT_HEAT && this.alpha <= COMMIT_HEAT;
    this.previous = this.alpha;
    return crossed;
  }
}
