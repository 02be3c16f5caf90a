import { useEffect, useRef } from 'react';
import { CanvasGraphHost } from './canvasHost';
import { canvasStyle, containerStyle, tooltipLayerStyle, tooltipStyle } from './canvasStyles';
import type { GraphNetworkProps } from './props';

/** The 2D graph view: mounts the canvas engine and hands it every new set of inputs. */
export function CanvasGraphNetwork(props: GraphNetworkProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const tooltipRef = useRef<HTMLDivElement>(null);
  const hostRef = useRef<CanvasGraphHost | null>(null);
  const propsRef = useRef(props);
  propsRef.current = props;

  useEffect(() => {
    const container = containerRef.current;
    const canvas = canvasRef.current;
    const tooltip = tooltipRef.current;
    if (!container || !canvas || !tooltip) return undefined;
    const host = new CanvasGraphHost({ container, canvas, tooltip }, propsRef.current);
    hostRef.current = host;
    return () => {
      host.destroy();
      hostRef.current = null;
    };
  }, []);

  useEffect(() => {
    hostRef.current?.update(props);
  });

  return (
    <div ref={containerRef} className="canvasGraphNetwork" style={containerStyle}>
      <canvas ref={canvasRef} style={canvasStyle} />
      <div style={tooltipLayerStyle}>
        <div ref={tooltipRef} className="canvasGraphTooltip" style={tooltipStyle} role="tooltip" />
      </div>
    </div>
  );
}
