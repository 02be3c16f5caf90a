import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import './inspector.css';

export interface InspectorPanelProps {
  title: string;
  Icon: LucideIcon;
  /** Shown instead of the children when set. */
  emptyText: string | null;
  children: ReactNode;
}

/** A titled inspector panel, or its line saying there is nothing to show. */
export function InspectorPanel({ title, Icon, emptyText, children }: InspectorPanelProps) {
  return (
    <section className="panel" aria-label={title}>
      <header className="panelHeader">
        <Icon size={15} aria-hidden="true" />
        <h2>{title}</h2>
      </header>
      {emptyText === null ? children : <p className="panelEmpty">{emptyText}</p>}
    </section>
  );
}
