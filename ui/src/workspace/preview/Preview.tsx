import { forwardRef, useEffect, useLayoutEffect, useRef, type MouseEvent } from 'react';
import './preview.css';
import { elementById } from './elementById';
import { drawDiagrams, replaceBrokenImage, typesetMath } from './enhancements';
import { showPieces, type PreviewPiece, type ShownPiece } from './previewPieces';
import { classifyPreviewLink } from './previewLinks';

export interface PreviewProps {
  /** Sanitised HTML of the active note, in consecutive pieces; unchanged pieces keep their nodes. */
  pieces: readonly PreviewPiece[];
  /** Called with the trimmed target of a clicked wikilink. */
  onOpenNote: (target: string) => void;
  /** A task box was clicked: the place of its item among the note's tasks, and its new state. */
  onToggleTask?: (index: number, checked: boolean) => void;
}

const XLINK = 'http://www.w3.org/1999/xlink';

function linkHref(link: Element): string | null {
  return link.getAttribute('href') ?? link.getAttributeNS(XLINK, 'href');
}

/** The rendered note. Every link click is handled here, so the page never navigates away. */
export const Preview = forwardRef<HTMLElement, PreviewProps>(function Preview({ pieces, onOpenNote, onToggleTask }, ref) {
  const article = useRef<HTMLElement | null>(null);
  const shown = useRef<ShownPiece[]>([]);
  useLayoutEffect(() => {
    const root = article.current;
    if (!root) return;
    // A failed load does not bubble, but it passes the article on its way down.
    const imageFailed = (event: Event) => {
      if (event.target instanceof HTMLImageElement) replaceBrokenImage(event.target);
    };
    root.addEventListener('error', imageFailed, true);
    return () => root.removeEventListener('error', imageFailed, true);
  }, []);
  useLayoutEffect(() => {
    if (article.current) shown.current = showPieces(article.current, shown.current, pieces);
  }, [pieces]);
  useEffect(() => {
    const root = article.current;
    if (!root) return;
    void typesetMath(root);
    void drawDiagrams(root);
  }, [pieces]);

  const followLink = (event: MouseEvent<HTMLElement>) => {
    const target = event.target as Element;
    if (target instanceof HTMLInputElement && target.type === 'checkbox' && target.dataset.task !== undefined) {
      // The box shows the note's text: it changes when the text does, not on its own.
      event.preventDefault();
      onToggleTask?.(Number(target.dataset.task), target.checked);
      return;
    }
    const link = target.closest?.('a, area');
    if (!link || !event.currentTarget.contains(link)) return;
    event.preventDefault();
    const action = classifyPreviewLink(linkHref(link));
    if (action.kind === 'note') onOpenNote(action.target);
    else if (action.kind === 'external') window.open(action.url, '_blank', 'noopener,noreferrer');
    else if (action.kind === 'anchor') elementById(event.currentTarget, action.id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  };
  return (
    <article
      ref={(element) => {
        article.current = element;
        if (typeof ref === 'function') ref(element);
        else if (ref) ref.current = element;
      }}
      className="preview"
      onClick={followLink}
      onAuxClick={followLink}
    />
  );
});
