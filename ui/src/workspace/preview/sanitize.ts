import createDOMPurify, { type DOMPurify } from 'dompurify';
import { escapeHtml } from './escapeHtml';

// The ids the renderer gives headings. The sanitiser would drop an id that names a document
// property ("links", "title", ...), which would break outline navigation to such a heading;
// ids of this shape cannot shadow anything the page relies on.
const HEADING_ID = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
const HEADING = /^H[1-6]$/;
// Vault images come from the app's own scheme, which serves image files of the window's vault
// only; no other address of that scheme, and no other element, is let through.
const VAULT_IMAGE = /^velloran:\/\/vault\/[^?#]*$/;

let purifier: DOMPurify | undefined;

function createPurifier(): DOMPurify {
  const instance = createDOMPurify(window);
  instance.addHook('uponSanitizeAttribute', (node, data) => {
    if (data.attrName === 'id' && HEADING.test(node.nodeName) && HEADING_ID.test(data.attrValue)) {
      data.forceKeepAttr = true;
    }
    if (data.attrName === 'src' && node.nodeName === 'IMG' && VAULT_IMAGE.test(data.attrValue)) data.forceKeepAttr = true;
  });
  // Set once: the preview sanitises a note in many small pieces, and a configuration passed
  // with each call would be read again for each one.
  instance.setConfig({ FORBID_TAGS: ['form'], FORBID_ATTR: ['form', 'formaction'] });
  return instance;
}

/**
 * Removes everything from note HTML that could run script: script elements, event handlers,
 * script addresses, frames. Forms go too, so that nothing in a note can submit the page away.
 * Without a DOM to sanitise with, the HTML is shown as escaped text rather than trusted.
 */
export function sanitizePreviewHtml(html: string): string {
  if (typeof window === 'undefined') return `<pre>${escapeHtml(html)}</pre>`;
  purifier ??= createPurifier();
  if (!purifier.isSupported) return `<pre>${escapeHtml(html)}</pre>`;
  return purifier.sanitize(html);
}
