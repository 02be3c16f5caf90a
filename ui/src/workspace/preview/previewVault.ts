// What the preview knows of the vault around the note it renders: where the note is, which
// image files and notes there are, and whether the app can serve vault files to the page.

export interface EmbeddableNote {
  path: string;
  title: string;
  content: string;
}

export interface PreviewVault {
  /** The rendered note's vault-relative path ("" when it has none). */
  notePath: string;
  /** Vault-relative paths of the vault's image files. */
  images: readonly string[];
  /** The notes an embed may show. */
  notes: readonly EmbeddableNote[];
  /** True in the desktop app, where the page reaches vault files through the app's scheme. */
  servesFiles: boolean;
}

export const NO_VAULT: PreviewVault = { notePath: '', images: [], notes: [], servesFiles: false };
