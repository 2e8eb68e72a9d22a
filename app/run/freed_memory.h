#pragma once
// After a large result has been let go, hands the freed memory back to the system: the
// allocator otherwise keeps what the search threads freed, and the workbench stays at its
// largest size long after the result's window has closed.
void returnFreedMemory();

// Called once at start-up: blocks from a fixed size up are mapped on their own and go back to
// the system as soon as they are freed. Otherwise the allocator raises that size as it frees
// large blocks, the search threads' tables and queues end in their own heaps, and a trim cannot
// reach the top of those heaps: after a result of millions of solutions the workbench would keep
// several MB per thread, and tens of MB of the main heap, for the rest of the session.
void returnLargeBlocksWhenFreed();
