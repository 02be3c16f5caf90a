// Processor-time measurements of calls in this process.
import { median } from './statistics.mjs';

/**
 * Processor time (user and system, all threads) of one call, in milliseconds. Wall time would
 * also count the time other processes hold the processor on a shared machine.
 */
export function processorTime(run) {
  const start = process.cpuUsage();
  run();
  const used = process.cpuUsage(start);
  return (used.user + used.system) / 1000;
}

/** Median processor time of `runs` calls after one warm-up call. */
export function measure(run, runs) {
  run();
  const times = [];
  for (let i = 0; i < runs; i += 1) times.push(processorTime(run));
  return median(times);
}

/**
 * Medians of a floor and a subject timed in alternation (`runs` calls each after one warm-up
 * call), so that load from other processes on the machine falls on both alike.
 */
export function measureAgainst(floor, subject, runs) {
  floor();
  subject();
  const floorTimes = [];
  const subjectTimes = [];
  for (let i = 0; i < runs; i += 1) {
    floorTimes.push(processorTime(floor));
    subjectTimes.push(processorTime(subject));
  }
  return [median(floorTimes), median(subjectTimes)];
}
