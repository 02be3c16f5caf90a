import { useEffect, useRef, type RefObject } from 'react';
import { useStore, useWorkspace } from '../workspace/useWorkspace';
import { DEPTH_CHOICES, EDGE_TYPE_CHOICES, NODE_TYPE_CHOICES, PROVENANCE_CHOICES, type Choice } from './graphChoices';

function FilterSelect<T extends string | number>({ label, value, choices, onChange }: { label: string; value: T; choices: Choice<T>[]; onChange(value: string): void }) {
  return (
    <label className="graphFilterField">
      <span>{label}</span>
      <select value={String(value)} onChange={(event) => onChange(event.target.value)}>
        {choices.map((choice) => (
          <option key={String(choice.value)} value={String(choice.value)}>
            {choice.label}
          </option>
        ))}
      </select>
    </label>
  );
}

/** The four filter selects; closes on a pointer-down outside it and its button, and on Escape. */
export function GraphFilterPopover({ button, onClose }: { button: RefObject<HTMLElement>; onClose(): void }) {
  const store = useStore();
  const prefs = useWorkspace((state) => state.prefs);
  const popover = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (popover.current?.contains(target) || button.current?.contains(target)) return;
      onClose();
    };
    // Escape closes the popover before it would close the whole panel.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      onClose();
      button.current?.focus();
    };
    window.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [button, onClose]);
  return (
    <div className="graphFilterPopover" ref={popover}>
      <FilterSelect label="Node" value={prefs.graphNodeType} choices={NODE_TYPE_CHOICES} onChange={(graphNodeType) => store.setPrefs({ graphNodeType })} />
      <FilterSelect label="Depth" value={prefs.graphDepth} choices={DEPTH_CHOICES} onChange={(depth) => store.setPrefs({ graphDepth: Number(depth) as 1 | 2 | 3 })} />
      <FilterSelect label="Edge" value={prefs.graphEdgeType} choices={EDGE_TYPE_CHOICES} onChange={(graphEdgeType) => store.setPrefs({ graphEdgeType })} />
      <FilterSelect label="Truth" value={prefs.graphProvenance} choices={PROVENANCE_CHOICES} onChange={(graphProvenance) => store.setPrefs({ graphProvenance })} />
    </div>
  );
}
