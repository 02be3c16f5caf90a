// An update installed from the running app's page relaunches the app: once its windows have
// closed and its WebDriver session has ended, the same process re-executes the swapped-in
// program, and that program's own page reports the new version. Runs under Xvfb against a
// loopback release feed. The test starts the app itself, as WebKitWebDriver would (with
// --automation and an inspector address), and attaches a driver to it: a driver that launched
// the app would kill the process it started when it exits, which after the relaunch is the
// new version, and the test stays the parent that reaps it.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { LoopbackFeed, stagingFolders } from '../update/feed.mjs';

const SHELL_READY = 'return document.querySelector(".appShell:not(.starting)") !== null';

let feed;

before(async () => {
  feed = await LoopbackFeed.start();
});

after(() => feed?.stop());

const proc = (pid, entry) => `/proc/${pid}/${entry}`;

function childrenOf(pid) {
  return fs
    .readdirSync(proc(pid, 'task'))
    .flatMap((task) => fs.readFileSync(proc(pid, `task/${task}/children`), 'utf8').split(/\s+/))
    .filter(Boolean)
    .map(Number);
}

/** A process that has ended: gone, or a zombie waiting for its parent. */
function ended(pid) {
  try {
    return fs.readFileSync(proc(pid, 'stat'), 'utf8').split(') ')[1].startsWith('Z');
  } catch (error) {
    if (error.code === 'ENOENT') return true;
    throw error;
  }
}

function gone(pid) {
  return !fs.existsSync(proc(pid, 'stat'));
}

/** "pid (name) state" for failure messages. */
function described(pids) {
  return pids.map((pid) => {
    try {
      return fs.readFileSync(proc(pid, 'stat'), 'utf8').split(' ').slice(0, 3).join(' ');
    } catch {
      return `${pid} gone`;
    }
  });
}

function exited(child) {
  return child.exitCode !== null || child.signalCode !== null ? Promise.resolve() : new Promise((resolve) => child.once('exit', resolve));
}

function runningInode(pid) {
  try {
    return fs.statSync(proc(pid, 'exe')).ino;
  } catch {
    return undefined; // between the old image and the new one
  }
}

function commandLine(pid) {
  try {
    return fs.readFileSync(proc(pid, 'cmdline'), 'utf8').split('\0').slice(0, -1);
  } catch {
    return [];
  }
}

async function eventually(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() >= deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

/** A WebDriver session on the running app, through its inspector address. */
async function attach(inspector) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1', `--target=${inspector}`], {
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const session = new AppSession(`http://127.0.0.1:${port}`, driver);
  let answer;
  const created = async () => {
    answer = await fetch(`${session.base}/session`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: { browserName: 'Velloran' } } }),
    })
      .then((response) => response.json())
      .catch((error) => ({ value: error.message })); // the driver is not listening yet
    return answer.value?.sessionId !== undefined;
  };
  try {
    // The app may still be starting its inspector server.
    await eventually(created, 30000, `a session on the app at ${inspector}: ${JSON.stringify(answer?.value)}`);
  } catch (error) {
    driver.kill();
    await exited(driver);
    throw error;
  }
  session.id = answer.value.sessionId;
  return session;
}

test('an update installed from the page relaunches the same process as the new version', async () => {
  const prefix = feed.freshInstall();
  const archive = feed.releaseArchive('0.4.0');
  feed.publish({ archive, signature: feed.sign(archive) });
  const program = path.join(prefix, 'lib/velloran/velloran');
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-relaunch-data-'));
  const inspector = `127.0.0.1:${await freePort()}`;
  const app = spawn(path.join(prefix, 'bin/velloran'), ['--automation'], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, WEBKIT_INSPECTOR_SERVER: inspector },
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const sessions = [];
  try {
    const first = await attach(inspector);
    sessions.push(first);
    await first.waitFor(SHELL_READY, 30000);
    const oldInode = runningInode(app.pid);
    assert.equal(oldInode, fs.statSync(program).ino, 'the app runs the installed program');
    const oldHelpers = childrenOf(app.pid);

    assert.deepEqual(await first.invoke('update_install'), { ok: true, result: { installed: '0.4.0' } });
    // The relaunch closes every window; the session, which holds the app open, is then ended.
    await eventually(async () => (await first.windowHandles()).length === 0, 15000, 'the windows to close');
    await first.stop();

    const newInode = fs.statSync(program).ino;
    assert.notEqual(newInode, oldInode, 'the install swapped in a new tree');
    // The program file changes as the exec begins, the arguments a moment later.
    const reexecuted = () => runningInode(app.pid) === newInode && commandLine(app.pid).length > 0;
    await eventually(reexecuted, 30000, 'the app to re-execute the swapped-in program');
    assert.equal(app.exitCode, null);
    assert.equal(fs.readlinkSync(proc(app.pid, 'exe')), program);
    assert.deepEqual(commandLine(app.pid), [program, '--automation']);
    // The old version's web and network processes do not outlive it, not even as zombies.
    await eventually(() => oldHelpers.every(gone), 15000, `the old version's helper processes to end: ${described(oldHelpers)}`);

    const second = await attach(inspector);
    sessions.push(second);
    await second.waitFor(SHELL_READY, 30000);
    assert.deepEqual(await second.invoke('update_check'), { ok: true, result: { status: 'up_to_date', current: '0.4.0' } });
    assert.deepEqual(stagingFolders(prefix), []);

    // An attached session leaves the app running; the app quits once its window is closed too,
    // and its own helper processes end with it.
    const newHelpers = childrenOf(app.pid);
    await second.closeWindow();
    await second.stop();
    await eventually(() => app.exitCode !== null || app.signalCode !== null, 20000, 'the relaunched app to quit');
    assert.equal(app.exitCode, 0);
    await eventually(() => newHelpers.every(ended), 15000, `the new version's helper processes to end: ${described(newHelpers)}`);
  } finally {
    for (const session of sessions) {
      await session.stop().catch(() => {});
      await exited(session.driver);
    }
    app.kill('SIGKILL'); // nothing when it has already quit
    await exited(app);
    fs.rmSync(dataHome, { recursive: true, force: true });
  }
});
