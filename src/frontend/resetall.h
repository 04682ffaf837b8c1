// Puts every static record of the program back to its start value, as at a fresh
// start on the simulated board with its default settings (for tests and fuzzers,
// which run the program many times in one process).
#pragma once

void resetall();
