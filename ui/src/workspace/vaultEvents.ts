// Which vault a `vault-changed` event concerns. Every window hears every
// watcher's events, so a window refreshes only for the vault it has open.

/**
 * True when the event's payload (`{ vault }`) names `vault`. A payload that
 * names no vault is taken to concern every window, so an event is never lost
 * for want of a name.
 */
export function concernsVault(payload: unknown, vault: string): boolean {
  if (payload === null || typeof payload !== 'object') return true;
  const named = (payload as { vault?: unknown }).vault;
  return typeof named !== 'string' || named === vault;
}
