/** Whether this page can draw with WebGL; the 3D view shows a message instead when it cannot. */
export function canUseWebGL(): boolean {
  try {
    const canvas = document.createElement('canvas');
    return Boolean(canvas.getContext('webgl2') ?? canvas.getContext('webgl'));
  } catch {
    return false;
  }
}

export const NO_WEBGL_TEXT = 'The 3D view needs WebGL, which is not available here. Switch to the Canvas 2D engine to explore the graph.';
