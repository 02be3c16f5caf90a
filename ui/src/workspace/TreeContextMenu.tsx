import { ClipboardCopy, CopyPlus, FolderSearch, Pencil, Trash2, type LucideIcon } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { TreeMenu } from './noteTreeModel';

export type TreeMenuAction = 'rename' | 'delete' | 'duplicate' | 'reveal' | 'copyPath';

const ITEMS: { action: TreeMenuAction; label: string; icon: LucideIcon }[] = [
  { action: 'rename', label: 'Rename', icon: Pencil },
  { action: 'delete', label: 'Delete', icon: Trash2 },
  { action: 'duplicate', label: 'Duplicate', icon: CopyPlus },
  { action: 'reveal', label: 'View in Finder', icon: FolderSearch },
  { action: 'copyPath', label: 'Copy Path', icon: ClipboardCopy },
];

const MARGIN = 8;

export interface TreeContextMenuProps {
  menu: TreeMenu;
  onClose(): void;
  onChoose(action: TreeMenuAction, menu: TreeMenu): void;
}

/** The right-click menu of a note or folder row, kept inside the window. */
export function TreeContextMenu({ menu, onClose, onChoose }: TreeContextMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState({ left: menu.x, top: menu.y });
  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (!box) return;
    setPosition({
      left: Math.max(MARGIN, Math.min(menu.x, window.innerWidth - box.width - MARGIN)),
      top: Math.max(MARGIN, Math.min(menu.y, window.innerHeight - box.height - MARGIN)),
    });
    ref.current?.querySelector<HTMLElement>('[role=menuitem]')?.focus();
  }, [menu]);
  useEffect(() => {
    const inside = (target: EventTarget | null) => target instanceof Node && ref.current?.contains(target);
    const onClick = (event: MouseEvent) => {
      if (!inside(event.target)) onClose();
    };
    // Keys that work the menu itself stay with it; any other key press closes it.
    const onKey = (event: KeyboardEvent) => {
      if (inside(event.target) && ['Enter', ' ', 'ArrowDown', 'ArrowUp', 'Tab'].includes(event.key)) {
        if (event.key.startsWith('Arrow')) moveFocus(ref.current, event.key === 'ArrowDown' ? 1 : -1, event);
        return;
      }
      onClose();
    };
    document.addEventListener('click', onClick, true);
    document.addEventListener('keydown', onKey, true);
    window.addEventListener('blur', onClose);
    return () => {
      document.removeEventListener('click', onClick, true);
      document.removeEventListener('keydown', onKey, true);
      window.removeEventListener('blur', onClose);
    };
  }, [onClose]);
  return (
    <div ref={ref} className="treeContextMenu" role="menu" style={position} onContextMenu={(event) => event.preventDefault()}>
      {ITEMS.map(({ action, label, icon: Icon }) => (
        <button
          key={action}
          type="button"
          role="menuitem"
          className={action === 'delete' ? 'danger' : undefined}
          onClick={() => {
            onClose();
            onChoose(action, menu);
          }}
        >
          <Icon size={15} aria-hidden="true" />
          <span>{label}</span>
        </button>
      ))}
    </div>
  );
}

function moveFocus(menu: HTMLElement | null, step: number, event: KeyboardEvent): void {
  event.preventDefault();
  const items = [...(menu?.querySelectorAll<HTMLElement>('[role=menuitem]') ?? [])];
  const index = items.indexOf(document.activeElement as HTMLElement);
  items[(index + step + items.length) % items.length]?.focus();
}
