/** The colour themes, in the order the theme pickers list them. */
export const THEMES = [
  { name: 'dark', label: 'Dark' },
  { name: 'light', label: 'Light' },
  { name: 'forest', label: 'Forest' },
  { name: 'sunrise', label: 'Sunrise' },
  { name: 'graphite', label: 'Graphite' },
  { name: 'paper', label: 'Paper' },
  { name: 'contrast', label: 'Contrast' },
] as const;

export type ThemeName = (typeof THEMES)[number]['name'];

export const DEFAULT_THEME: ThemeName = 'dark';

/** True for the name of one of the seven themes. */
export function isThemeName(value: unknown): value is ThemeName {
  return THEMES.some((theme) => theme.name === value);
}
