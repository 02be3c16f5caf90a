import { escapeHtml } from './escapeHtml';
import type { PreviewVault } from './previewVault';
import { resolveEmbedName, resolveImageAddress, vaultFileAddress, type ImageTarget } from './vaultPaths';

/** A box holding the text an image stands for, shown where no picture can be. */
export function imagePlaceholder(text: string, reason: 'missing' | 'unreachable' | 'refused'): string {
  return `<span class="imagePlaceholder" data-image-problem="${reason}" role="img" aria-label="${escapeHtml(text)}">${escapeHtml(text)}</span>`;
}

/** A width written after an embed's bar ("200" or "200x100"); undefined for other text. */
export function embedWidth(text: string | undefined): number | undefined {
  const match = /^\s*(\d{1,5})(?:x\d{1,5})?\s*$/.exec(text ?? '');
  return match ? Number(match[1]) : undefined;
}

// Pictures decode away from the page's own work and load only near the view, so a note full
// of large images does not hold up typing.
function imageElement(src: string, alt: string, width: number | undefined, title: string | null): string {
  const titleAttribute = title ? ` title="${escapeHtml(title)}"` : '';
  const widthAttribute = width !== undefined ? ` width="${width}"` : '';
  return `<img src="${escapeHtml(src)}" alt="${escapeHtml(alt)}"${widthAttribute}${titleAttribute} loading="lazy" decoding="async">`;
}

function showTarget(target: ImageTarget, alt: string, width: number | undefined, title: string | null, vault: PreviewVault): string {
  switch (target.kind) {
    case 'web':
      return imageElement(target.url, alt, width, title);
    case 'vault':
      return vault.servesFiles
        ? imageElement(vaultFileAddress(target.path), alt, width, title)
        : imagePlaceholder(alt || target.path, 'unreachable');
    case 'missing':
      // Without the app the vault's files are not known, so nothing can be said to be missing.
      return vault.servesFiles
        ? imagePlaceholder(`Missing image: ${target.name}`, 'missing')
        : imagePlaceholder(alt || target.name, 'unreachable');
    case 'refused':
      return imagePlaceholder(alt || target.name, 'refused');
  }
}

/** A Markdown image `![alt](address "title")` of the note. */
export function renderMarkdownImage(address: string, alt: string, title: string | null, vault: PreviewVault): string {
  return showTarget(resolveImageAddress(address, vault.notePath, new Set(vault.images)), alt, undefined, title, vault);
}

/** An image embed `![[name.png|200]]` of the note. */
export function renderImageEmbed(name: string, option: string | undefined, vault: PreviewVault): string {
  const path = resolveEmbedName(name, vault.notePath, vault.images);
  const width = embedWidth(option);
  const alt = width === undefined && option ? option : name;
  const target: ImageTarget = path === null ? { kind: 'missing', name } : { kind: 'vault', path };
  return showTarget(target, alt, width, null, vault);
}
