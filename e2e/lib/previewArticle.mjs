// What the injection tests read from the preview article in the page.

/** Whatever in the article could still run: script-capable elements, handlers, script addresses. */
export function dangerousMarkup(page) {
  return page.evaluate(() => {
    const found = [];
    const article = document.querySelector('article.preview');
    for (const element of article.querySelectorAll('script, iframe, frame, object, embed, form, base, meta, link')) {
      found.push(`<${element.localName}>`);
    }
    for (const element of article.querySelectorAll('*')) {
      for (const attribute of element.attributes) {
        if (/^on/i.test(attribute.name)) found.push(`${element.localName}[${attribute.name}]`);
        if (/^\s*(javascript|vbscript|data:text\/html)/i.test(attribute.value.replace(/[\u0000-\u0020]/g, ''))) {
          found.push(`${element.localName}[${attribute.name}=${attribute.value}]`);
        }
      }
    }
    return found;
  });
}
