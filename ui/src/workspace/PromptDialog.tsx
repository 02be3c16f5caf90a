import { useSyncExternalStore } from 'react';
import type { PromptService } from './promptService';
import { TextEntryDialog } from './TextEntryDialog';

/** The workspace's text prompt, above every other dialog while a question waits. */
export function PromptDialog({ prompts }: { prompts: PromptService }) {
  const request = useSyncExternalStore(prompts.subscribe, prompts.getRequest);
  if (!request) return null;
  return (
    <TextEntryDialog
      key={`${request.label}:${request.initial}`}
      className="promptModal"
      title={request.label}
      label={request.label}
      initial={request.initial}
      acceptLabel="OK"
      onAccept={(text) => prompts.answer(text)}
      onCancel={() => prompts.answer(null)}
    />
  );
}
