/*
 * Gives tests the path of a module built for them and an engine project that loads it.
 */
#pragma once

#include "vellum/engine_project.h"

#include <QString>

// The fake application modules built beside the tests.
inline QString testModulePath(const char* name) {
    // The folder macro must be a string literal, as it is joined to "/" at compile time.
    return QStringLiteral(VELLUM_TEST_MODULE_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".so");
}

inline EngineProject testProject(const char* module = "vellum_test_module", std::string entrypoint = {}) {
    EngineProject project(QStringLiteral("data"));
    project.applicationModulePath = testModulePath(module);
    project.entrypoint = std::move(entrypoint);
    return project;
}
