import { useEffect, useState } from 'react';

/**
 * How long typing must pause before what is read from the note's whole text (outline, tags,
 * links, the plain-text test) is worked out again: each of those scans every line, which a
 * long note cannot afford on every key, and none of them needs to follow each key.
 */
export const SETTLE_QUIET_MS = 250;

/**
 * `value` once it has stopped changing for `quietMs`, and at once whenever `identity` changes
 * (another note shown, a rename): what is shown never belongs to a note that is gone, and it
 * lags the note's own text only while that text is being typed.
 */
export function useSettledValue<T>(value: T, identity: unknown, quietMs = SETTLE_QUIET_MS): T {
  const [settled, setSettled] = useState({ value, identity });
  const sameIdentity = Object.is(settled.identity, identity);
  useEffect(() => {
    if (sameIdentity && Object.is(settled.value, value)) return;
    if (!sameIdentity) {
      setSettled({ value, identity });
      return;
    }
    const timer = setTimeout(() => setSettled({ value, identity }), quietMs);
    return () => clearTimeout(timer);
  }, [value, identity, sameIdentity, settled.value, quietMs]);
  return sameIdentity ? settled.value : value;
}
