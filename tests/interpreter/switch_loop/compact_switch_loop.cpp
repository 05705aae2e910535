// The compact code's loop built with a switch instead of computed goto (the form a compiler
// without labels as values gets). This object is linked ahead of the core library, so its
// Executor::RunCompact replaces the library's: the executor tests must pass with it too.
#define QMX_DIRECT_THREADING 0
#include "interpreter/compact_executor.cpp"
