#pragma once
// After a large result has been let go, hands the freed memory back to the system: the
// allocator otherwise keeps what the search threads freed, and the workbench stays at its
// largest size long after the result's window has closed.
void returnFreedMemory();
