// A module that loads but has no entry point of the expected name.

#include "vellum/vellum_export.h"

extern "C" VELLUM_MODULE_EXPORT int vellum_test_not_an_entry_point() { return 7; }
