// Entry of the graph query worker: large views are computed here, off the UI thread.
import { serveGraphQueries, type GraphQueryScope } from './graphQueryProtocol';

serveGraphQueries(self as unknown as GraphQueryScope);
