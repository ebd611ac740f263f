// progress_observer_client.h - runs the progress observer program, which
// reads the shared-memory progress blocks from another process, as an
// outside observer would.
#pragma once

#include <string>

// Runs progress_observer.exe (beside the test program) with AArgs and
// returns what it wrote to its standard output.
std::string RunObserver(const char* AArgs);
