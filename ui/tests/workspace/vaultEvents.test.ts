import { describe, expect, it } from 'vitest';
import { concernsVault } from '../../src/workspace/vaultEvents';

describe('concernsVault', () => {
  it.each([
    [{ vault: '/v/one' }, true],
    [{ vault: '/v/two' }, false],
    [{ vault: '/v/one/' }, false],
    [null, true],
    [{}, true],
    [{ vault: 7 }, true],
  ])('payload %j for /v/one: %s', (payload, expected) => {
    expect(concernsVault(payload, '/v/one')).toBe(expected);
  });
});
