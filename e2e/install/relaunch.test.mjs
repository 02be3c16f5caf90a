// An update installed from the running app's page relaunches the app: once its windows have
// closed and its WebDriver session has ended, the same process re-executes the swapped-in
// program, and that program's own page, reached through the inspector address the process
// keeps, reports the new version. Runs under Xvfb against a loopback release feed.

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

/** A process that has ended: gone, or a zombie waiting for a parent that is not ours to be. */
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

function runningFrom(pid, prefix) {
  try {
    return fs.readlinkSync(proc(pid, 'exe')).startsWith(prefix);
  } catch {
    return false;
  }
}

async function eventually(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() >= deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** A WebDriver session on an app that is already running, through its inspector address. */
async function attach(target) {
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1', `--target=${target}`], {
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const session = new AppSession(`http://127.0.0.1:${port}`, driver);
  const request = () =>
    fetch(`${session.base}/session`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: { browserName: 'Velloran' } } }),
    })
      .then((response) => response.json())
      .catch(() => undefined); // not listening yet
  try {
    let created;
    await eventually(async () => (created = await request()) !== undefined, 15000, 'WebKitWebDriver to listen');
    assert.ok(created.value?.sessionId, `no session on the relaunched app: ${JSON.stringify(created.value)}`);
    session.id = created.value.sessionId;
  } catch (error) {
    driver.kill();
    await exited(driver);
    throw error;
  }
  return session;
}

test('an update installed from the page relaunches the same process as the new version', async () => {
  const prefix = feed.freshInstall();
  const archive = feed.releaseArchive('0.4.0');
  feed.publish({ archive, signature: feed.sign(archive) });
  const program = path.join(prefix, 'lib/velloran/velloran');
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-relaunch-data-'));
  process.env.VELLORAN_APP = path.join(prefix, 'bin/velloran');

  const first = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
  let app;
  let second;
  const drivers = [first.driver];
  try {
    await first.waitFor(SHELL_READY, 30000);
    [app] = childrenOf(first.driver.pid);
    const oldInode = runningInode(app);
    assert.equal(oldInode, fs.statSync(program).ino, 'the app runs the installed program');
    const oldHelpers = childrenOf(app);

    assert.deepEqual(await first.invoke('update_install'), { ok: true, result: { installed: '0.4.0' } });
    // The relaunch closes every window; the session, which holds the app open, is then ended.
    // The driver stays until the end: it is the app's parent, and when it exits it kills the
    // process it started, relaunched or not.
    await eventually(async () => (await first.windowHandles()).length === 0, 15000, 'the windows to close');
    await first.command('DELETE', '');

    const newInode = fs.statSync(program).ino;
    assert.notEqual(newInode, oldInode, 'the install swapped in a new tree');
    await eventually(() => runningInode(app) === newInode, 30000, 'the app to re-execute the swapped-in program');
    assert.equal(fs.readlinkSync(proc(app, 'exe')), program);
    assert.deepEqual(fs.readFileSync(proc(app, 'cmdline'), 'utf8').split('\0').slice(0, -1), [program, '--automation']);
    // The old version's web and network processes do not outlive it, not even as zombies.
    await eventually(() => oldHelpers.every(gone), 15000, `the old version's helper processes to end: ${described(oldHelpers)}`);

    const environment = fs.readFileSync(proc(app, 'environ'), 'utf8').split('\0');
    const inspector = environment.find((line) => line.startsWith('WEBKIT_INSPECTOR_SERVER='))?.split('=')[1];
    assert.ok(inspector, 'the relaunched app keeps its inspector address');
    second = await attach(inspector);
    drivers.push(second.driver);
    await second.waitFor(SHELL_READY, 30000);
    assert.deepEqual(await second.invoke('update_check'), { ok: true, result: { status: 'up_to_date', current: '0.4.0' } });
    assert.deepEqual(stagingFolders(prefix), []);

    // An attached session leaves the app running; the app quits once its window is closed too,
    // and its own helper processes end with it.
    const newHelpers = childrenOf(app);
    await second.closeWindow();
    await second.stop();
    second = undefined;
    await eventually(() => ended(app), 20000, 'the relaunched app to quit once its window closed and its session ended');
    await eventually(() => newHelpers.every(ended), 15000, `the new version's helper processes to end: ${described(newHelpers)}`);
  } finally {
    await second?.stop().catch(() => {});
    first.driver.kill(); // ends the app as well if it is still running
    await Promise.all(drivers.map(exited));
    if (app && !ended(app) && runningFrom(app, prefix)) process.kill(app, 'SIGKILL');
    fs.rmSync(dataHome, { recursive: true, force: true });
    delete process.env.VELLORAN_APP;
  }
});
