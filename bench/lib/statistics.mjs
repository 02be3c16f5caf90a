// Summaries of repeated timings.

/** The value below which a share `q` (0 to 1) of the values lie: the nearest rank, no interpolation. */
export function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export function median(values) {
  return quantile(values, 0.5);
}
