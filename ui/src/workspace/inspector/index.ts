export { inspectorData, type InspectorData, type OutgoingLink } from './inspectorData';
export { OutlinePanel, type OutlinePanelProps } from './OutlinePanel';
export { BacklinksPanel, type BacklinksPanelProps } from './BacklinksPanel';
export { OutgoingPanel, type OutgoingPanelProps } from './OutgoingPanel';
export { TagsPanel, type TagsPanelProps } from './TagsPanel';
export { NoteInspectorPanels, type NoteInspectorPanelsProps } from './NoteInspectorPanels';
