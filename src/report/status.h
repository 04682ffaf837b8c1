// The status report of the counters and the dump of the board's four registers.
#pragma once

// Prints the counters, the mode, the CSR base port and the date and time stamp,
// then flushes the output.
void prstat();

// Prints RCSR, RBCR, TCSR and TBCR, each read just before its line.
void prregs();
