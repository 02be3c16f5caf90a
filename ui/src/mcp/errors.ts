// One failure channel for the server: a ToolError carries the one-line reason the agent reads.

export class ToolError extends Error {}

export const PATH_ESCAPES = 'path escapes the vault';

/** A one-line reason for any failure; system errors lose their code prefix and the path. */
export function reasonOf(error: unknown): string {
  if (error instanceof ToolError) return error.message;
  const text = error instanceof Error ? error.message : String(error);
  const system = /^[A-Z0-9_]+: ([^,]+)(,|$)/.exec(text);
  return (system ? system[1] : text).replace(/\s+/g, ' ').trim() || 'unknown error';
}

/** The system error's code, when the failure has one. */
export function codeOf(error: unknown): string | undefined {
  return typeof error === 'object' && error !== null ? ((error as { code?: string }).code ?? undefined) : undefined;
}
