#pragma once

#include "vellum/vellum_export.h"

#include <QString>

#include <string>
#include <vector>

// What the engine is started with: where its assets and ICU data lie, which application module
// it loads, which entry point of that module it runs and the arguments it hands to it. Paths
// may be relative; the engine resolves them against the program's own folder.
struct VELLUM_EXPORT EngineProject {
    // The project of a deployed program: "<data>/vellum_assets", "<data>/icudtl.dat" and
    // "<data>/app.so", the module's default entry point, no arguments yet.
    explicit EngineProject(const QString& dataFolder);

    QString assetsPath;
    QString icuDataPath;
    QString applicationModulePath;
    // Empty: the module's default entry point (kDefaultEntryPointName).
    std::string entrypoint;
    // UTF-8 texts in command-line order; the module's entry point receives them.
    std::vector<std::string> entrypointArguments;

    // A path of the project made absolute against the program's folder.
    static QString resolve(const QString& path);
};
