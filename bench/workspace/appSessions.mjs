// Stopping a launched app and removing what it wrote, for the benches that launch it on a vault.

import fs from 'node:fs';

/** Removes a folder the stopped app's processes may still be writing into. */
export function removeLater(folder) {
  try {
    fs.rmSync(folder, { recursive: true, force: true, maxRetries: 10 });
  } catch (error) {
    console.error(`could not remove ${folder}: ${error.message}`);
  }
}

/** Stops a launched app and removes its data folder. */
export async function closeApp({ session, dataHome }) {
  await session.stop();
  removeLater(dataHome);
}
