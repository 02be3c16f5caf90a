import { describe, expect, it } from 'vitest';
import type { CodeLanguage } from '../../src/workspace/code/codeLanguages';
import { CodeFormatter, formatCode, type FormatWorkerHandle } from '../../src/workspace/code/formatCode';

describe('formatCode', () => {
  it.each<[CodeLanguage, string, string]>([
    ['typescript', "const a:number=1,b='x'\nfunction f(x:{a:number,b:string,}){return x}", 'const a: number = 1,\n  b = "x";\nfunction f(x: { a: number; b: string }) {\n  return x;\n}\n'],
    ['javascript', "const el=<div className='a'>{items.map(i=><b key={i}>{i}</b>)}</div>", 'const el = (\n  <div className="a">\n    {items.map((i) => (\n      <b key={i}>{i}</b>\n    ))}\n  </div>\n);\n'],
    ['javascript', 'f({a:1,b:[1,2,],})', 'f({ a: 1, b: [1, 2] });\n'],
    ['json', '{"a":1,"b":[1,2]}', '{ "a": 1, "b": [1, 2] }\n'],
    ['css', 'a{color:red;margin:0 auto}', 'a {\n  color: red;\n  margin: 0 auto;\n}\n'],
    ['html', '<div><p>Hi</p><style>a{color:red}</style></div>', '<div>\n  <p>Hi</p>\n  <style>\n    a {\n      color: red;\n    }\n  </style>\n</div>\n'],
  ])('formats %s', async (language, code, expected) => {
    expect(await formatCode(code, language)).toBe(expected);
  });

  it('keeps lines up to 100 characters', async () => {
    const call = `call(${Array.from({ length: 8 }, (_, i) => `argument${i}`).join(', ')});`;
    expect(call.length).toBeGreaterThan(80);
    expect(call.length).toBeLessThanOrEqual(100);
    expect(await formatCode(call, 'javascript')).toBe(`${call}\n`);
  });

  it.each<[CodeLanguage, string]>([
    ['json', '{"a": 1,'],
    ['json', '{"a": 1,}'],
    ['json', '// note\n{"a": 1}'],
    ['typescript', 'function ('],
    ['css', 'a { color: red;; }}}'],
    ['markdown', '#  Title\n*  item'],
    ['text', '  {"a":1}  '],
  ])('returns %s it cannot or must not format unchanged', async (language, code) => {
    expect(await formatCode(code, language)).toBe(code);
  });
});

class FakeWorker implements FormatWorkerHandle {
  sent: { id: number; code: string }[] = [];
  terminated = false;
  onmessage: FormatWorkerHandle['onmessage'] = null;
  onerror: FormatWorkerHandle['onerror'] = null;
  postMessage(message: { id: number; code: string }) {
    this.sent.push(message);
  }
  terminate() {
    this.terminated = true;
  }
}

describe('CodeFormatter with a worker', () => {
  it('matches answers to requests and gives the code back unchanged when the worker fails', async () => {
    const workers: FakeWorker[] = [];
    const formatter = new CodeFormatter(() => {
      workers.push(new FakeWorker());
      return workers.at(-1)!;
    });
    const first = formatter.format('a', 'json');
    const second = formatter.format('b', 'css');
    const [worker] = workers;
    worker.onmessage!({ data: { id: worker.sent[1].id, code: 'B' } });
    expect(await second).toBe('B');
    worker.onerror!(new Event('error'));
    expect(await first).toBe('a');
    expect(worker.terminated).toBe(true);
    const third = formatter.format('c', 'json');
    expect(workers).toHaveLength(2);
    formatter.stop();
    expect(await third).toBe('c');
    expect(await formatter.format('# x', 'markdown')).toBe('# x');
    expect(workers).toHaveLength(2);
  });
});
