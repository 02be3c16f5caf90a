import { describe, expect, it } from 'vitest';
import { buildViewRequest, filtersChanged } from '../../src/views/viewRequest';
import { DEFAULT_PREFS } from '../../src/workspace/prefs';

const inputs = {
  prefs: { ...DEFAULT_PREFS, graphMode: 'global' as const, graphDepth: 3 as const, graphNodeType: 'symbol' },
  activeNodeId: 'note:a',
  searchText: ' Parse ',
  hiddenCommunities: ['3', '1'],
  expandedNodeIds: ['file:z', 'file:a'],
  sourceFileCount: 1000,
  pathSourceId: 'note:a',
  pathTargetId: 'file:z',
};

describe('view request', () => {
  it('takes the settings, the search as typed and the lists in their order', () => {
    expect(buildViewRequest(inputs)).toEqual({
      graphMode: 'global',
      activeNodeId: 'note:a',
      graphDepth: 3,
      graphQuery: ' Parse ',
      graphNodeType: 'symbol',
      graphEdgeType: 'all',
      graphProvenance: 'all',
      graphOrigin: 'all',
      hiddenCommunities: ['3', '1'],
      expandedNodeIds: ['file:z', 'file:a'],
      shouldScale: false,
      pathSourceId: 'note:a',
      pathTargetId: 'file:z',
    });
  });

  it.each([
    [0, false],
    [1000, false],
    [1001, true],
  ])('%i source files scale the draw graph: %s', (sourceFileCount, shouldScale) => {
    expect(buildViewRequest({ ...inputs, sourceFileCount }).shouldScale).toBe(shouldScale);
  });

  it.each([
    [{ graphDepth: 2 as const }, true],
    [{ graphMode: 'local' as const }, true],
    [{ graphOrigin: 'repo' as const }, true],
    [{ graphEdgeType: 'calls' }, true],
    [{ graphProvenance: 'inferred' }, true],
    [{ graphNodeType: 'all' }, true],
    [{ graphEngine: 'force3d' as const }, false],
    [{ editorMode: 'preview' as const }, false],
  ])('changing %o resets hidden communities: %s', (patch, reset) => {
    expect(filtersChanged(inputs.prefs, { ...inputs.prefs, ...patch })).toBe(reset);
  });
});
