// jsdom lays nothing out and lacks the range measurements CodeMirror reads when it scrolls a
// change into view; empty answers let those views run.
export function allowRangeMeasurement(): void {
  const range = Range.prototype as Partial<Range>;
  range.getClientRects ??= () => [] as unknown as DOMRectList;
  range.getBoundingClientRect ??= () => new DOMRect();
}
