#include "vellum/output_streams.h"

#include <cstdio>
#include <iostream>

extern "C" VELLUM_EXPORT void VellumResyncOutputStreams(void) {
    // The engine writes through the C runtime's stdout/stderr and the standard C++ streams.
    // After a console is attached, clear any error state the streams picked up while they had
    // nowhere to write, and keep them in step with the C streams.
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
    std::fflush(stdout);
    std::fflush(stderr);
}
