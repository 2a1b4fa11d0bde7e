#pragma once

#include <QString>

// The configuration the application root runs with. Fixed when the program is built; nothing
// is read from a file or the environment.
struct AppConfig {
    // The back end's base URL, ending in "/admin-api" (from MOVIK_API_BASE_URL at build time).
    QString apiBaseUrl;

    // The configuration of this build.
    static AppConfig fromBuild();
};
