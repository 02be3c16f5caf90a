// A deterministic 5,000-line note with the mix a long working note has: headings, prose with
// emphasis, wikilinks and tags, lists and task lists, quotes, tables and fenced code blocks
// (labelled, unlabelled and in unknown languages).

const WORDS = ['vault', 'graph', 'note', 'sync', 'editor', 'preview', 'link', 'tag', 'index', 'layout', 'render', 'query'];

function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const CODE = {
  ts: ['export function total(items: number[]): number {', '  return items.reduce((sum, item) => sum + item, 0);', '}'],
  py: ['def total(items):', '    return sum(item for item in items if item > 0)'],
  '': ['SELECT id, title FROM notes WHERE updated_at > now() - interval 1 day;'],
  klingon: ['qapla batlh tIn', 'Heghlu meH QaQ jajvam'],
};

/** The note's text, exactly `lines` lines long. */
export function longNote(lines = 5000, seed = 7) {
  const random = seededRandom(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const sentence = () => {
    const words = Array.from({ length: 8 + Math.floor(random() * 10) }, () => pick(WORDS));
    words[0] = `**${words[0]}**`;
    words[3] = `_${words[3]}_`;
    words[5] = `[[${pick(WORDS)} ${pick(WORDS)}]]`;
    if (random() < 0.3) words.push(`#${pick(WORDS)}`);
    if (random() < 0.2) words.push('`inline code`');
    return `${words.join(' ')}.`;
  };
  const blocks = [
    () => [`## Section ${Math.floor(random() * 1000)}`],
    () => [sentence() + ' ' + sentence(), sentence()],
    () => [`- ${sentence()}`, `- ${sentence()}`, `  - ${sentence()}`],
    () => [`- [ ] ${sentence()}`, `- [x] ${sentence()}`],
    () => [`> ${sentence()}`],
    () => ['| Name | Count | Note |', '| --- | ---: | --- |', `| ${pick(WORDS)} | ${Math.floor(random() * 100)} | ${sentence()} |`],
    () => {
      const language = pick(Object.keys(CODE));
      return ['```' + language, ...CODE[language], '```'];
    },
  ];
  const out = ['---', 'title: Long note', 'tags:', '  - bench', '---', '# Long note'];
  for (;;) {
    const block = pick(blocks)();
    if (out.length + 1 + block.length > lines) break;
    out.push('', ...block);
  }
  while (out.length < lines) out.push(sentence());
  return out.join('\n') + '\n';
}
