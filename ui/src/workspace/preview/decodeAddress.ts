/** Percent-decoded text, or the text as it is when it is not valid percent-encoding. */
export function decodeAddress(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}
