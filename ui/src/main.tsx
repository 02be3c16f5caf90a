import '@fontsource/inter/400.css';
import '@fontsource/inter/500.css';
import '@fontsource/inter/600.css';
import '@fontsource/inter/700.css';
import '@fontsource/jetbrains-mono/400.css';
import '@fontsource/jetbrains-mono/500.css';
import './workspace/themes.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { createWorkspace } from './workspace/createWorkspace';

document.title = 'Velloran Notes';
const { store, prompts, graph } = createWorkspace();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App store={store} prompts={prompts} graph={graph} />
  </StrictMode>,
);
void store.start();
