// Short names people write after a fence, mapped to the highlighter's own language names.
const ALIASES: Record<string, string> = {
  js: 'javascript',
  jsx: 'javascript',
  mjs: 'javascript',
  cjs: 'javascript',
  ts: 'typescript',
  tsx: 'typescript',
  py: 'python',
  rb: 'ruby',
  rs: 'rust',
  sh: 'bash',
  shell: 'bash',
  zsh: 'bash',
  ps1: 'powershell',
  pwsh: 'powershell',
  yml: 'yaml',
  md: 'markdown',
  htm: 'xml',
  html: 'xml',
  svg: 'xml',
  csharp: 'csharp',
  'c#': 'csharp',
  'c++': 'cpp',
  cpp: 'cpp',
  cc: 'cpp',
  hpp: 'cpp',
  h: 'c',
  kt: 'kotlin',
  fs: 'fsharp',
  dockerfile: 'dockerfile',
  docker: 'dockerfile',
  conf: 'ini',
  env: 'ini',
  text: 'plaintext',
  txt: 'plaintext',
  plain: 'plaintext',
};

/** The highlighter language a fence word stands for, or undefined when it has no alias. */
export function languageAlias(word: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(ALIASES, word) ? ALIASES[word] : undefined;
}
