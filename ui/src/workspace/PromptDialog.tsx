import { useState, useSyncExternalStore } from 'react';
import { ModalLayer } from './ModalLayer';
import type { PromptRequest, PromptService } from './promptService';

/** The workspace's text prompt, above every other dialog while a question waits. */
export function PromptDialog({ prompts }: { prompts: PromptService }) {
  const request = useSyncExternalStore(prompts.subscribe, prompts.getRequest);
  return request ? <PromptCard key={`${request.label}:${request.initial}`} request={request} prompts={prompts} /> : null;
}

function PromptCard({ request, prompts }: { request: PromptRequest; prompts: PromptService }) {
  const [text, setText] = useState(request.initial);
  const cancel = () => prompts.answer(null);
  const accept = () => prompts.answer(text);
  return (
    <ModalLayer
      className="promptModal"
      title={request.label}
      onClose={cancel}
      footer={
        <>
          <button type="button" className="secondaryButton" onClick={cancel}>
            Cancel
          </button>
          <button type="button" className="primaryButton" onClick={accept}>
            OK
          </button>
        </>
      }
    >
      <input
        className="textField"
        aria-label={request.label}
        value={text}
        autoFocus
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') accept();
          if (event.key === 'Escape') cancel();
        }}
      />
    </ModalLayer>
  );
}
