export { renderPreviewHtml, renderMarkdownBody } from './renderPreview';
export { sanitizePreviewHtml } from './sanitize';
export { renderNotePreview } from './renderNotePreview';
export { classifyPreviewLink, type PreviewLinkAction } from './previewLinks';
export { renderCodeBlock, languageWord, highlighterLanguage } from './codeBlock';
export { Preview, type PreviewProps } from './Preview';
export { RenderedNote, type RenderedNoteProps } from './RenderedNote';
