// Command-line options of the benchmark drivers.

/**
 * Reads `--name value` pairs over the defaults; each value takes the type of its default
 * (numbers are parsed, texts kept). An option without a default is an error.
 */
export function parseOptions(args, defaults) {
  const parsed = { ...defaults };
  for (let i = 0; i < args.length; i += 2) {
    const key = args[i].replace(/^--/, '');
    if (!(key in defaults)) throw new Error(`unknown option ${args[i]}`);
    parsed[key] = typeof defaults[key] === 'number' ? Number(args[i + 1]) : args[i + 1];
  }
  return parsed;
}
