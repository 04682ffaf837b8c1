// The program's end (test 100) and the safe points at which a signal, or a write
// error on the output, ends the program the same way.
#pragma once

// Writes exitrcsr to RCSR at the current CSR base port, then ends with status.
[[noreturn]] void progend(int status);

// Ends the program if an end is waiting; otherwise returns at once.
void safepoint();
