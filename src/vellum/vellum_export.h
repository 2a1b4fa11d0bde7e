#pragma once

// Symbol export of the engine library. Free of Qt, so that the Windows-only host sources that
// include engine headers can be compile-checked without Qt.
#if defined(_WIN32)
#if defined(VELLUM_BUILDING_LIBRARY)
#define VELLUM_EXPORT __declspec(dllexport)
#else
#define VELLUM_EXPORT __declspec(dllimport)
#endif
#define VELLUM_MODULE_EXPORT __declspec(dllexport)
#else
#define VELLUM_EXPORT __attribute__((visibility("default")))
#define VELLUM_MODULE_EXPORT __attribute__((visibility("default")))
#endif
