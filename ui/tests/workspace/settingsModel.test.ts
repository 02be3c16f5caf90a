import { describe, expect, it } from 'vitest';
import { IDLE_SOURCE } from '../../src/workspace/sourceAttach';
import { indexingControls } from '../../src/workspace/settings/settingsModel';

describe('indexing options', () => {
  const walking = { ...IDLE_SOURCE, running: true, walking: true };
  const functionRun = { ...IDLE_SOURCE, running: true, walking: false };
  it.each([
    ['no source root', null, IDLE_SOURCE, { note: 'Open a repo to change these.', functionsDisabled: true, gitignoreDisabled: true }],
    ['a root at rest', '/src', IDLE_SOURCE, { note: null, functionsDisabled: false, gitignoreDisabled: false }],
    ['a walk running', '/src', walking, { note: null, functionsDisabled: true, gitignoreDisabled: true }],
    ['a function run active', '/src', functionRun, { note: null, functionsDisabled: false, gitignoreDisabled: true }],
  ])('%s', (_, sourceRoot, source, expected) => {
    expect(indexingControls({ sourceRoot, source })).toEqual(expected);
  });
});
