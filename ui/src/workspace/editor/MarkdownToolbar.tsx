import { memo } from 'react';
import {
  Bold,
  Code,
  Heading1,
  Heading2,
  Italic,
  Link,
  List,
  ListChecks,
  ListOrdered,
  Quote,
  SquareCode,
  type LucideIcon,
} from 'lucide-react';
import { MARKDOWN_FORMATS, type MarkdownFormat } from './formats';
import { IconButton } from './IconButton';

const ICONS: Record<MarkdownFormat, LucideIcon> = {
  bold: Bold,
  italic: Italic,
  heading1: Heading1,
  heading2: Heading2,
  link: Link,
  inlineCode: Code,
  codeBlock: SquareCode,
  quote: Quote,
  bulletList: List,
  numberedList: ListOrdered,
  taskList: ListChecks,
};

export interface MarkdownToolbarProps {
  onFormat: (format: MarkdownFormat) => void;
}

/** One button per Markdown format, in toolbar order; drawn again only when `onFormat` changes, not per key. */
export const MarkdownToolbar = memo(function MarkdownToolbar({ onFormat }: MarkdownToolbarProps) {
  return (
    <div className="markdownToolbar" role="toolbar" aria-label="Markdown formatting tools">
      {MARKDOWN_FORMATS.map(({ id, label }) => {
        const Icon = ICONS[id];
        return (
          <IconButton key={id} className="markdownToolButton" label={label} keepFocus onClick={() => onFormat(id)}>
            <Icon size={16} aria-hidden="true" />
          </IconButton>
        );
      })}
    </div>
  );
});
