import { ModalLayer } from './ModalLayer';

export interface PendingDialogProps {
  className: string;
  eyebrow: string;
  title: string;
  text: string;
  onClose(): void;
}

/** A dialog whose panel is not built into this version yet; it says so and closes. */
export function PendingDialog({ className, eyebrow, title, text, onClose }: PendingDialogProps) {
  return (
    <ModalLayer className={className} eyebrow={eyebrow} title={title} onClose={onClose}>
      <p className="modalText">{text}</p>
    </ModalLayer>
  );
}
