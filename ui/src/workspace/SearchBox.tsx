import { Search } from 'lucide-react';
import { useStore, useWorkspace } from './useWorkspace';

export function SearchBox() {
  const store = useStore();
  const searchText = useWorkspace((state) => state.searchText);
  return (
    <label className="searchBox">
      <Search size={15} aria-hidden="true" />
      <input
        type="search"
        placeholder="Search notes"
        aria-label="Search notes"
        value={searchText}
        onChange={(event) => store.setSearchText(event.target.value)}
      />
    </label>
  );
}
