// The 3D view: the force-graph component over a WebGL scene, fed with the panel's draw graph.
// Loaded on demand; every call into the component is guarded, so a failing call leaves the
// view running.

import ForceGraph3D, { type ForceGraph3DInstance } from '3d-force-graph';
import { Group, Mesh, MeshBasicMaterial, SphereGeometry, type Object3D } from 'three';
import SpriteText from 'three-spritetext';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { GraphEngineProps } from '../engineProps';
import {
  appearanceKey,
  buildForceData,
  cameraFocus,
  committedPositions,
  edgeOfLink,
  labelLook,
  linkColour,
  linkLabel,
  linkParticles,
  linkWidth,
  nodeLook,
  nodeRadius,
  REL_SIZE,
  structureKey,
  type Appearance,
  type ForceLink,
  type ForceNode,
  type LinkMarks,
} from './forceGraphModel';
import { canUseWebGL, NO_WEBGL_TEXT } from './webgl';

type Instance = ForceGraph3DInstance<ForceNode, ForceLink>;

const FONT = 'Inter, ui-sans-serif, system-ui, sans-serif';
const STRUCTURE_DELAY_MS = 350;
const SELECT_DELAY_MS = 60;
const FIT_DELAY_MS = 40;

/** Runs a call into the component; a throw is ignored and reported as not done. */
function guarded(call: () => void): boolean {
  try {
    call();
    return true;
  } catch {
    return false;
  }
}

function nodeObject(node: ForceNode, appearance: Appearance): Object3D {
  const look = nodeLook(node, appearance);
  const material = new MeshBasicMaterial({
    color: look.colour,
    opacity: look.opacity,
    transparent: look.opacity < 0.999,
    depthWrite: look.opacity >= 0.9,
  });
  const sphere = new Mesh(new SphereGeometry(nodeRadius(node.val), 16, 16), material);
  sphere.renderOrder = 1;
  if (!appearance.showLabels) return sphere;
  const label = labelLook(node, appearance);
  const sprite = new SpriteText(label.text, label.height, label.colour);
  sprite.backgroundColor = 'rgba(8, 12, 20, 0.82)';
  sprite.padding = 1.4;
  sprite.borderRadius = 2;
  sprite.fontFace = FONT;
  sprite.fontWeight = label.weight;
  sprite.position.y = label.offset;
  sprite.material.depthWrite = false;
  sprite.renderOrder = 2;
  const group = new Group();
  group.add(sphere, sprite);
  return group;
}

/** One timer per reaction; a new trigger cancels the one still waiting. */
function useReactionTimer(): (callback: () => void, ms: number) => void {
  const handle = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (handle.current !== null) clearTimeout(handle.current);
  }, []);
  return (callback, ms) => {
    if (handle.current !== null) clearTimeout(handle.current);
    handle.current = setTimeout(() => {
      handle.current = null;
      callback();
    }, ms);
  };
}

export default function ForceGraph3DNetwork(props: GraphEngineProps) {
  const container = useRef<HTMLDivElement>(null);
  const mount = useRef<HTMLDivElement>(null);
  const instance = useRef<Instance | null>(null);
  const latest = useRef(props);
  latest.current = props;
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  const [status, setStatus] = useState<'starting' | 'ready' | 'unavailable'>('starting');
  const failed = status === 'unavailable';
  const data = useMemo(() => buildForceData(props.graph, latest.current.layoutPositions), [props.graph]);
  const dataRef = useRef(data);
  dataRef.current = data;
  const structure = useMemo(() => structureKey(data), [data]);
  const appearance: Appearance = {
    activeNodeId: props.activeNodeId,
    selectedNodeId: props.selectedNodeId,
    highlightedNodeIds: props.highlightedNodeIds,
    showLabels: props.showLabels,
  };
  const appearanceRef = useRef(appearance);
  appearanceRef.current = appearance;
  const look = appearanceKey(appearance);
  const marks = useRef<LinkMarks>({ selectedEdgeId: null, highlightedEdgeIds: new Set() });
  marks.current = { selectedEdgeId: props.selectedEdgeId, highlightedEdgeIds: props.highlightedEdgeIds };
  const structureTimer = useReactionTimer();
  const selectTimer = useReactionTimer();
  const fitTimer = useReactionTimer();

  const focus = (nodeId: string, ms: number): boolean => {
    const graph = instance.current;
    const node = dataRef.current.nodes.find((candidate) => candidate.id === nodeId);
    if (!graph || !node) return false;
    let camera = null;
    guarded(() => (camera = graph.cameraPosition()));
    const target = cameraFocus(camera, node);
    if (!target) return false;
    return guarded(() => graph.cameraPosition(target, { x: node.x!, y: node.y!, z: node.z! }, ms));
  };

  // The container's size, measured as it changes.
  useEffect(() => {
    const element = container.current;
    if (!element) return;
    const observer = new ResizeObserver(([entry]) => {
      const width = Math.max(1, Math.floor(entry.contentRect.width));
      const height = Math.max(1, Math.floor(entry.contentRect.height));
      setSize((current) => (current?.width === width && current?.height === height ? current : { width, height }));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  // The component, made once the container is measured and torn down with the view.
  const measured = size !== null;
  useEffect(() => {
    const element = mount.current;
    if (!measured || !element) return;
    if (!canUseWebGL()) {
      setStatus('unavailable');
      return;
    }
    let graph: Instance;
    try {
      graph = new ForceGraph3D(element) as unknown as Instance;
      graph
        .backgroundColor('#0a0e16')
        .showNavInfo(false)
        .nodeId('id')
        .nodeLabel('name')
        .nodeVal('val')
        .nodeRelSize(REL_SIZE)
        .nodeOpacity(1)
        .nodeThreeObjectExtend(false)
        .linkLabel((link) => linkLabel(edgeOfLink(latest.current.graph.edges, link)))
        .linkColor((link) => linkColour(link, marks.current))
        .linkWidth((link) => linkWidth(link, marks.current))
        .linkDirectionalParticles((link) => linkParticles(link, marks.current))
        .linkOpacity(0.72)
        .linkDirectionalParticleWidth(1.4)
        .linkDirectionalParticleSpeed(0.006)
        .enableNodeDrag(true)
        .cooldownTicks(90)
        .d3AlphaDecay(0.028)
        .d3VelocityDecay(0.35)
        .onNodeClick((node) => {
          const graphNode = latest.current.graph.nodes.find((candidate) => candidate.id === node.id);
          if (graphNode) latest.current.onSelectNode(graphNode);
          focus(node.id, 700);
        })
        .onLinkClick((link) => {
          const edge = edgeOfLink(latest.current.graph.edges, link);
          if (edge) latest.current.onSelectEdge(edge);
        })
        .onBackgroundClick(() => latest.current.onBackgroundClick())
        .onEngineStop(() => {
          const positions = committedPositions(dataRef.current.nodes);
          if (positions) latest.current.onLayoutCommit(positions);
        });
    } catch {
      setStatus('unavailable');
      return;
    }
    instance.current = graph;
    setStatus('ready');
    return () => {
      instance.current = null;
      guarded(() => graph._destructor());
      element.replaceChildren();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [measured]);

  useEffect(() => {
    const graph = instance.current;
    if (graph && size) guarded(() => graph.width(size.width).height(size.height));
  }, [size, status]);

  // A new draw graph restarts the simulation from the saved positions where there are any.
  useEffect(() => {
    const graph = instance.current;
    if (graph) guarded(() => graph.graphData(data));
  }, [data, status]);

  // Appearance changes make the node objects again without touching the simulation.
  useEffect(() => {
    const graph = instance.current;
    if (graph) guarded(() => graph.nodeThreeObject((node) => nodeObject(node, appearanceRef.current)));
  }, [look, status]);

  // Link styles follow the selected and highlighted edges.
  useEffect(() => {
    const graph = instance.current;
    if (graph) guarded(() => graph.refresh());
  }, [props.selectedEdgeId, props.highlightedEdgeIds]);

  useEffect(() => {
    if (!instance.current || !size || data.nodes.length === 0) return;
    structureTimer(() => {
      const selected = latest.current.selectedNodeId;
      if (selected && focus(selected, 650)) return;
      const graph = instance.current;
      if (graph) guarded(() => graph.zoomToFit(500, 48));
    }, STRUCTURE_DELAY_MS);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [structure, size?.width, size?.height, status]);

  useEffect(() => {
    const selected = props.selectedNodeId;
    if (selected) selectTimer(() => focus(selected, 700), SELECT_DELAY_MS);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.selectedNodeId]);

  useEffect(() => {
    if (props.fitRequest === 0) return;
    fitTimer(() => {
      const graph = instance.current;
      if (graph) guarded(() => graph.zoomToFit(450, 56));
    }, FIT_DELAY_MS);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.fitRequest]);

  return (
    <div className="forceGraph3d" ref={container} data-state={status}>
      <div className="forceGraph3dMount" ref={mount} />
      {failed && (
        <p className="graphEngineMessage" role="status">
          {NO_WEBGL_TEXT}
        </p>
      )}
    </div>
  );
}
