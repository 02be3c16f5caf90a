import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import './inspector.css';

export interface InspectorPanelProps {
  title: string;
  Icon: LucideIcon;
  children: ReactNode;
}

/** A titled inspector panel. */
export function InspectorPanel({ title, Icon, children }: InspectorPanelProps) {
  return (
    <section className="panel" aria-label={title}>
      <header className="panelHeader">
        <Icon size={15} aria-hidden="true" />
        <h2>{title}</h2>
      </header>
      {children}
    </section>
  );
}
