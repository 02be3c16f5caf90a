import { Hash } from 'lucide-react';
import { InspectorPanel } from './InspectorPanel';

export interface TagsPanelProps {
  tags: readonly string[];
}

/** The tags of the active note. */
export function TagsPanel({ tags }: TagsPanelProps) {
  return (
    <InspectorPanel title="Tags" Icon={Hash} emptyText={tags.length === 0 ? 'No tags in this note.' : null}>
      <div className="pillList">
        {tags.map((tag) => (
          <span key={tag} className="tag">
            #{tag}
          </span>
        ))}
      </div>
    </InspectorPanel>
  );
}
