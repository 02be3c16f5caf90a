import type { CodeLanguage } from './codeLanguages';

export interface FormatRequest {
  id: number;
  code: string;
  language: CodeLanguage;
}

export interface FormatAnswer {
  id: number;
  code: string;
}
