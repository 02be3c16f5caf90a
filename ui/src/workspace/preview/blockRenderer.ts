import { parseFrontmatter } from '../../graph';
import { outlineBody, type BodyOutline } from './blockOutline';
import { createCodeSlots, fillCodeSlots } from './codeSlots';
import { createDocumentCounters, footnoteMarks, type CounterKind, type DocumentCounter } from './documentCounters';
import { createFootnoteCollector, footnoteSection, footnoteSectionPiece, renderFootnoteItems } from './footnotes';
import { findEmbeddedNote } from './noteEmbeds';
import { openElements, stillOpen, type OpenElements } from './openElements';
import type { PreviewPiece } from './previewPieces';
import { NO_VAULT, type EmbeddableNote, type PreviewVault } from './previewVault';
import { renderPropertiesCard } from './propertiesCard';
import { convertBlock, type NoteFinder } from './renderPreview';
import { sanitizePreviewHtml } from './sanitize';

// The preview renders a note block by block and keeps what it made. After a key, only the
// blocks whose text changed are converted again, and only converted HTML never seen before is
// sanitised: everything shown has gone through the sanitiser, once.
//
// A block's HTML also depends on the note around it: heading ids and footnote numbers run
// through the note, task boxes carry their place among the note's tasks, link and footnote
// definitions may stand in other blocks, embeds show other notes. A conversion records every
// question of that kind it asked and the answer it got. A kept block is used again only when
// the same questions, asked again in this rendering, get the same answers (and the definitions
// it could read are the same); otherwise it is converted again with this rendering's answers.

/** A question a block's conversion asked of the note around it, and the answer it got. */
interface Question {
  kind: CounterKind | 'note';
  input: string;
  answer: string;
}

interface ConvertedBlock {
  questions: Question[];
  /** Converted HTML, not sanitised, code figures as placeholders. */
  html: string;
  figures: Map<string, string>;
  /** Footnote definitions rendered in the block. */
  definitions: Array<[string, string]>;
  elements: OpenElements;
  /** The definitions it was converted with; empty when its text cannot refer to any. */
  links: string;
  footnotes: string;
}

/** Renders the notes shown in one place, one after another, keeping blocks between renderings. */
export interface PreviewRenderer {
  /** The sanitised HTML of the note in consecutive pieces (joined, the whole preview). */
  render(content: string, vault?: PreviewVault): PreviewPiece[];
}

/** The kept blocks no longer match how they were asked for: a fault of the renderer's own. */
class Divergence extends Error {}

const noteAnswer = (note: EmbeddableNote | undefined) => (note ? `${note.path}\n${note.content}` : '');

const sameList = (a: readonly string[], b: readonly string[]) =>
  a === b || (a.length === b.length && a.every((item, index) => item === b[index]));

/** At most this many differently converted copies of the same block text are kept. */
const COPIES_KEPT = 4;

export function createPreviewRenderer(): PreviewRenderer {
  const nonce = createCodeSlots().nonce;
  // Images and the note's place decide how pictures show in every block: when they change,
  // nothing kept holds.
  let scope: PreviewVault | null = null;
  let converted = new Map<string, ConvertedBlock[]>();
  let sanitised = new Map<string, string>();
  let lastOutline: BodyOutline | null = null;
  let linksKey = '';
  let footnotesKey = '';

  function renderNote(content: string, vault: PreviewVault, previousOutline: BodyOutline | null): PreviewPiece[] {
    const { data, body } = parseFrontmatter(content);
    const outline = outlineBody(body, previousOutline);
    const links = JSON.stringify(outline.links);
    if (links !== linksKey) linksKey = links;
    const footnotes = [...outline.footnoteLabels].sort().join('\n');
    if (footnotes !== footnotesKey) footnotesKey = footnotes;
    const counters = createDocumentCounters();
    const findNote: NoteFinder = (name) => findEmbeddedNote(name, vault.notePath, vault.notes);

    const convert = (text: string, count: DocumentCounter, find: NoteFinder): ConvertedBlock => {
      const questions: Question[] = [];
      const asking: DocumentCounter = (kind, input) => {
        const answer = count(kind, input);
        questions.push({ kind, input, answer });
        return answer;
      };
      const finding: NoteFinder = (name) => {
        const note = find(name);
        questions.push({ kind: 'note', input: name, answer: noteAnswer(note) });
        return note;
      };
      const slots = createCodeSlots(nonce);
      const collector = createFootnoteCollector(footnoteMarks(asking), new Set(outline.footnoteLabels));
      const html = convertBlock(text, { count: asking, findNote: finding, footnotes: collector, links: outline.links, vault, slots });
      return {
        questions,
        html,
        figures: slots.figures,
        definitions: collector.rendered,
        elements: openElements(html),
        links: text.includes(']') ? linksKey : '',
        footnotes: text.includes('[^') ? footnotesKey : '',
      };
    };

    const blockFor = (text: string): ConvertedBlock => {
      const links = text.includes(']') ? linksKey : '';
      const footnotes = text.includes('[^') ? footnotesKey : '';
      // Which notes an embed shows is asked first: it may change what else is asked.
      const candidates = (converted.get(text) ?? []).filter(
        (block) =>
          block.links === links &&
          block.footnotes === footnotes &&
          block.questions.every((question) => question.kind !== 'note' || noteAnswer(findNote(question.input)) === question.answer),
      );
      if (candidates.length === 0) return convert(text, counters.count, findNote);
      // Most blocks ask nothing of the note around them.
      if (candidates[0].questions.length === 0) return candidates[0];
      const asked = candidates[0].questions;
      const answers = asked.map((question) => (question.kind === 'note' ? question.answer : counters.count(question.kind, question.input)));
      const same = candidates.find(
        (block) => block.questions.length === answers.length && block.questions.every((question, index) => question.answer === answers[index]),
      );
      if (same) return same;
      // The counters have moved on by these questions already: the new conversion is given
      // the answers just drawn, in the order it asks for them.
      let next = 0;
      const answer = (kind: Question['kind'], input: string) => {
        const question = asked[next];
        if (!question || question.kind !== kind || question.input !== input) throw new Divergence();
        return answers[next++];
      };
      const block = convert(
        text,
        (kind, input) => answer(kind, input),
        (name) => {
          answer('note', name);
          return findNote(name);
        },
      );
      if (next !== asked.length) throw new Divergence();
      return block;
    };

    const kept = new Map<string, ConvertedBlock[]>();
    const blocks = outline.blocks.map((text) => {
      const block = blockFor(text);
      const copies = kept.get(text);
      if (!copies) kept.set(text, [block]);
      else if (!copies.includes(block) && copies.unshift(block) > COPIES_KEPT) copies.pop();
      return block;
    });
    converted = kept;
    lastOutline = outline;

    const nextSanitised = new Map<string, string>();
    const sanitise = (html: string, figures: Map<string, string> | null = null): string => {
      if (html === '') return '';
      let safe = nextSanitised.get(html) ?? sanitised.get(html);
      if (safe === undefined) {
        safe = sanitizePreviewHtml(html);
        if (figures) safe = fillCodeSlots(safe, { nonce, figures });
      }
      nextSanitised.set(html, safe);
      return safe;
    };
    // The footnote list goes last, inside whatever raw HTML the note left open, as in one conversion.
    const footnoteItems = renderFootnoteItems(counters.footnoteNumbers, blocks.flatMap((block) => block.definitions));
    const footnoteList = footnoteSection(footnoteItems);
    const listBlock = { html: footnoteList, figures: new Map<string, string>(), elements: openElements(footnoteList) };
    const pieces: PreviewPiece[] = [sanitise(renderPropertiesCard(data))];
    for (const group of groupOpenElements([...blocks, listBlock])) {
      if (group.length > 1) {
        pieces.push(sanitise(group.map((block) => block.html).join(''), new Map(group.flatMap((block) => [...block.figures]))));
      } else if (group[0] === listBlock) {
        // Each item is sanitised and shown on its own, so a change to one footnote sanitises
        // and parses only its item; the list's own markup around them is fixed and holds
        // nothing from the note.
        const list = footnoteSectionPiece(footnoteItems.map((item) => sanitise(item)));
        if (list) pieces.push(list);
      } else {
        pieces.push(sanitise(group[0].html, group[0].figures));
      }
    }
    sanitised = nextSanitised;
    return pieces.filter((piece) => piece !== '');
  }

  return {
    render(content, vault = NO_VAULT) {
      const sameScope =
        scope !== null && scope.notePath === vault.notePath && scope.servesFiles === vault.servesFiles && sameList(scope.images, vault.images);
      if (!sameScope) {
        converted = new Map();
        sanitised = new Map();
      }
      scope = vault;
      try {
        return renderNote(content, vault, lastOutline);
      } catch (error) {
        if (!(error instanceof Divergence)) throw error;
        converted = new Map();
        return renderNote(content, vault, null);
      }
    },
  };
}

/** Consecutive blocks sanitised together: a block leaving raw HTML elements open takes the next ones in. */
type Piece = Pick<ConvertedBlock, 'html' | 'figures' | 'elements'>;

function groupOpenElements<T extends Piece>(blocks: readonly T[]): T[][] {
  const groups: T[][] = [];
  let group: T[] = [];
  let open: string[] = [];
  for (const block of blocks) {
    group.push(block);
    if (open.length > 0 || block.elements.opens.length > 0) open = stillOpen(open, block.elements);
    if (open.length === 0) {
      groups.push(group);
      group = [];
    }
  }
  if (group.length > 0) groups.push(group);
  return groups;
}
