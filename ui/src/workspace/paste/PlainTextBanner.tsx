import type { EditorMode } from '../editor/outlineNavigation';
import './paste.css';

export interface PlainTextBannerProps {
  mode: EditorMode;
  onAutoFormat: () => void;
  onSuppressPastePrompt: () => void;
}

/** Offers to format a note that looks like plain text; the paste button only while editing. */
export function PlainTextBanner({ mode, onAutoFormat, onSuppressPastePrompt }: PlainTextBannerProps) {
  return (
    <div className="formatBanner" role="status">
      <span>This note looks like plain text.</span>
      <button type="button" onClick={onAutoFormat}>
        Auto-format
      </button>
      {mode === 'edit' && (
        <button type="button" title="Skip paste format prompts this session" onClick={onSuppressPastePrompt}>
          Don’t ask on paste
        </button>
      )}
    </div>
  );
}
