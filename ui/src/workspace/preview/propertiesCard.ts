import { formatPropertyValue, type PropertyValue } from '../../graph';
import { escapeHtml } from './escapeHtml';

/** The closed "Properties" card listing a note's frontmatter; empty when it has no keys. */
export function renderPropertiesCard(data: ReadonlyMap<string, PropertyValue>): string {
  if (data.size === 0) return '';
  const rows = [...data].map(
    ([key, value]) =>
      `<div class="frontmatterRow"><dt>${escapeHtml(key)}</dt><dd>${escapeHtml(formatPropertyValue(value))}</dd></div>`,
  );
  return (
    '<details class="frontmatterCard" aria-label="Note properties">' +
    `<summary>Properties</summary><dl>${rows.join('')}</dl></details>\n`
  );
}
