export * from './contractText';
export * from './contractPlan';
export * from './contractStatus';
export * from './mcpConfig';
export * from './summary';
export * from './agentOperations';
export { APP_VERSION } from './version';
