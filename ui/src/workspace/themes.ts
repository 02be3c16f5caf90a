/** The colour themes, in the order the theme pickers list them, with the two colours a swatch shows. */
export const THEMES = [
  { name: 'dark', label: 'Dark', primary: '#0053fd', page: '#0a0b0d' },
  { name: 'light', label: 'Light', primary: '#0053fd', page: '#f8faff' },
  { name: 'forest', label: 'Forest', primary: '#22c55e', page: '#070b09' },
  { name: 'sunrise', label: 'Sunrise', primary: '#ff8a3d', page: '#0d0906' },
  { name: 'graphite', label: 'Graphite', primary: '#64748b', page: '#0b0c0e' },
  { name: 'paper', label: 'Paper', primary: '#b45309', page: '#fbf6ee' },
  { name: 'contrast', label: 'Contrast', primary: '#ffd60a', page: '#000000' },
] as const;

export type ThemeName = (typeof THEMES)[number]['name'];

export const DEFAULT_THEME: ThemeName = 'dark';

/** True for the name of one of the seven themes. */
export function isThemeName(value: unknown): value is ThemeName {
  return THEMES.some((theme) => theme.name === value);
}
