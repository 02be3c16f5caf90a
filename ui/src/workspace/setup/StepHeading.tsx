import type { LucideIcon } from 'lucide-react';

/** A step's icon and heading, the first line of the step body. */
export function StepHeading({ icon: Icon, title }: { icon: LucideIcon; title: string }) {
  return (
    <div className="setupStepHeading">
      <span className="setupStepIcon" aria-hidden="true">
        <Icon size={18} />
      </span>
      <h3>{title}</h3>
    </div>
  );
}
