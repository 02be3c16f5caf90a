import { defineConfig } from 'vitest/config';

// The UI is served from the app's own URI scheme in desktop mode and from any
// static server in browser mode, so every asset path stays absolute and local.
export default defineConfig({
  base: '/',
  esbuild: { jsx: 'automatic' },
  worker: { format: 'es' },
  build: {
    outDir: process.env.VELLORAN_UI_OUT ?? 'dist',
    emptyOutDir: true,
    target: 'es2022',
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    include: ['tests/**/*.test.ts', 'tests/**/*.test.tsx'],
    environment: 'node',
  },
});
