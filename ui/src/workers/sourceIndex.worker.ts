// Entry of the source index worker: one function-indexing run, off the UI thread.
import { serveSourceIndex, type SourceIndexScope } from './sourceIndexProtocol';

serveSourceIndex(self as unknown as SourceIndexScope);
