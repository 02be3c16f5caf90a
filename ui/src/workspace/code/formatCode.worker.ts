// Formats code off the page's thread, so a large file never stalls typing.

import { formatWithPrettier } from './prettierFormat';
import type { FormatRequest, FormatAnswer } from './formatCodeProtocol';

self.onmessage = async (event: MessageEvent<FormatRequest>) => {
  const { id, code, language } = event.data;
  const answer: FormatAnswer = { id, code: await formatWithPrettier(code, language) };
  self.postMessage(answer);
};
