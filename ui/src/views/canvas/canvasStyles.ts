// The look of the 2D view's container and tooltip.

import type { CSSProperties } from 'react';

// Four soft tints of palette colours over the dark ground.
const TINTS = [
  'radial-gradient(circle at 14% 20%, rgba(78, 121, 167, 0.24), transparent 30%)',
  'radial-gradient(circle at 82% 14%, rgba(242, 142, 43, 0.16), transparent 26%)',
  'radial-gradient(circle at 78% 82%, rgba(118, 183, 178, 0.2), transparent 32%)',
  'radial-gradient(circle at 22% 86%, rgba(89, 161, 79, 0.14), transparent 28%)',
];

// The container rounds its ground like the panel around it but clips nothing: a rounded clip
// over the canvas would be redone by the compositor with every frame. The canvas clears its own
// corners, and the tooltip is clipped by a layer of its own.
export const containerStyle: CSSProperties = {
  position: 'relative',
  width: '100%',
  height: '100%',
  minHeight: 420,
  borderRadius: 'inherit',
  background: `${TINTS.join(', ')}, #0a0e16`,
};

export const tooltipLayerStyle: CSSProperties = {
  position: 'absolute',
  inset: 0,
  overflow: 'hidden',
  borderRadius: 'inherit',
  pointerEvents: 'none',
};

export const canvasStyle: CSSProperties = {
  position: 'absolute',
  inset: 0,
  display: 'block',
  width: '100%',
  height: '100%',
  cursor: 'grab',
  touchAction: 'none',
};

export const tooltipStyle: CSSProperties = {
  position: 'absolute',
  left: 0,
  top: 0,
  opacity: 0,
  transition: 'opacity 0.1s',
  pointerEvents: 'none',
  padding: '6px 9px',
  border: '1px solid rgba(255, 255, 255, 0.12)',
  borderRadius: 7,
  background: '#12161f',
  color: '#f4f5f7',
  fontSize: 12,
  boxShadow: '0 8px 24px rgba(0, 0, 0, 0.35)',
  whiteSpace: 'nowrap',
  maxWidth: 360,
};
