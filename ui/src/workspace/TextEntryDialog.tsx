import { useState, type ReactNode } from 'react';
import { ModalLayer } from './ModalLayer';

export interface TextEntryDialogProps {
  className: string;
  eyebrow?: string;
  title: string;
  /** The field's label, and its placeholder when given. */
  label: string;
  placeholder?: string;
  initial: string;
  acceptLabel: string;
  onAccept(text: string): void;
  onCancel(): void;
  children?: ReactNode;
}

/** A dialog with one text field: its text is selected on focus, Enter accepts and Escape cancels. */
export function TextEntryDialog(props: TextEntryDialogProps) {
  const [text, setText] = useState(props.initial);
  const accept = () => props.onAccept(text);
  return (
    <ModalLayer
      className={props.className}
      eyebrow={props.eyebrow}
      title={props.title}
      onClose={props.onCancel}
      footer={
        <>
          <button type="button" className="secondaryButton" onClick={props.onCancel}>
            Cancel
          </button>
          <button type="button" className="primaryButton" onClick={accept}>
            {props.acceptLabel}
          </button>
        </>
      }
    >
      <input
        className="textField"
        aria-label={props.label}
        placeholder={props.placeholder}
        value={text}
        autoFocus
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') accept();
          if (event.key === 'Escape') {
            // The dialogs below keep their place: this Escape was the prompt's.
            event.preventDefault();
            event.stopPropagation();
            props.onCancel();
          }
        }}
      />
    </ModalLayer>
  );
}
