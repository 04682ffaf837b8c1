// Runs build/zm38 itself as a child process, through pipes or at a pseudo-terminal.
#pragma once
#include <string>
#include <vector>

struct ProcessResult {
    std::string out;  // standard output, every byte
    std::string err;  // standard error
    int status = -1;  // exit status; 128 plus the signal for a child killed by one; -1 timed out
};

struct ProcessOptions {
    std::vector<std::string> args;     // after the program name
    std::string input;                 // standard input, then end of file
    std::vector<std::string> env;      // "NAME=value" added to a clean ZM38_-free environment
    double timeout = 30;               // seconds before the child is killed
};

// Runs the program with piped standard input, output and error.
ProcessResult runbinary(const ProcessOptions& options);
