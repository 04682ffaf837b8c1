// Scripted input: standard input replaced by bytes in memory, as a file would
// give them, for in-process tests and fuzzers.
#pragma once
#include <cstddef>

// Input comes from data (size bytes, kept by the caller), then ends.
void scriptinput(const char* data, size_t size);
