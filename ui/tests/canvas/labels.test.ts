import { describe, expect, it } from 'vitest';
import { isLabelled, tooltipLines, truncateLabel, type LabelContext } from '../../src/views/canvas/labels';
import { node } from '../graph/fixtures';

describe('labels', () => {
  it.each([
    [26, 'a'.repeat(26)],
    [27, `${'a'.repeat(24)}…`],
    [40, `${'a'.repeat(24)}…`],
    [0, ''],
  ])('a label of %i characters reads %j', (length, shown) => {
    expect(truncateLabel('a'.repeat(length))).toBe(shown);
  });

  const plain: LabelContext = { prominent: false, neighbourOfFocus: false, degree: 1, maxDegree: 10, nodeCount: 120, k: 1 };
  it.each<[string, Partial<LabelContext>, boolean]>([
    ['any node of a small graph when zoomed in', {}, true],
    ['no ordinary node when zoomed out to 0.85', { k: 0.85 }, false],
    ['a neighbour of the focus in a small graph, even zoomed out', { neighbourOfFocus: true, k: 0.5 }, true],
    ['a neighbour of the focus no longer at 121 nodes', { neighbourOfFocus: true, nodeCount: 121, k: 0.5 }, false],
    ['a low-degree node at 121 nodes', { nodeCount: 121 }, false],
    ['a hub at 121 nodes (degree 4 of 10)', { nodeCount: 121, degree: 4 }, true],
    ['a neighbour at 121 nodes that is no hub, zoomed in', { nodeCount: 121, neighbourOfFocus: true, degree: 3 }, false],
    ['the selected, active, focused or highlighted node at any size and scale', { prominent: true, nodeCount: 5000, k: 0.1 }, true],
  ])('labels %s: %s', (_, change, labelled) => {
    expect(isLabelled({ ...plain, ...change })).toBe(labelled);
  });

  it('the tooltip gives the label, the type and the link count in words', () => {
    expect(tooltipLines('Alpha', node('note:alpha'), 1)).toEqual(['Alpha', 'note · 1 link']);
    expect(tooltipLines('<b>x</b>', node('symbol:x'), 0)).toEqual(['<b>x</b>', 'symbol · 0 links']);
    expect(tooltipLines('Lost', undefined, 3)).toEqual(['Lost', '3 links']);
  });
});
