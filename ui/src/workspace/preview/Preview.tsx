import { forwardRef, type MouseEvent } from 'react';
import './preview.css';
import { elementById } from './elementById';
import { classifyPreviewLink } from './previewLinks';

export interface PreviewProps {
  /** Sanitised HTML of the active note. */
  html: string;
  /** Called with the trimmed target of a clicked wikilink. */
  onOpenNote: (target: string) => void;
}

const XLINK = 'http://www.w3.org/1999/xlink';

function linkHref(link: Element): string | null {
  return link.getAttribute('href') ?? link.getAttributeNS(XLINK, 'href');
}

/** The rendered note. Every link click is handled here, so the page never navigates away. */
export const Preview = forwardRef<HTMLElement, PreviewProps>(function Preview({ html, onOpenNote }, ref) {
  const followLink = (event: MouseEvent<HTMLElement>) => {
    const link = (event.target as Element).closest?.('a, area');
    if (!link || !event.currentTarget.contains(link)) return;
    event.preventDefault();
    const action = classifyPreviewLink(linkHref(link));
    if (action.kind === 'note') onOpenNote(action.target);
    else if (action.kind === 'external') window.open(action.url, '_blank', 'noopener,noreferrer');
    else if (action.kind === 'anchor') elementById(event.currentTarget, action.id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  };
  return (
    <article
      ref={ref}
      className="preview"
      onClick={followLink}
      onAuxClick={followLink}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
});
