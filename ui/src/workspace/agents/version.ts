// The application's version text, as the UI package states it.
import { version } from '../../../package.json';

export const APP_VERSION: string = version || 'unknown';
