/*
 * Turns the base URL compiled into the build into an AppConfig.
 */
#include "core/config/app_config.h"

#include "core/config/build_config.h"

AppConfig AppConfig::fromBuild() { return AppConfig{QString::fromUtf8(movik::build::kApiBaseUrl)}; }
