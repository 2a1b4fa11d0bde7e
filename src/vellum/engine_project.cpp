/*
 * Builds the project's paths under the data folder and makes paths absolute: with the program in
 * /opt/a/bin, "../data/app.so" becomes /opt/a/data/app.so.
 */
#include "vellum/engine_project.h"

#include <QCoreApplication>
#include <QDir>

EngineProject::EngineProject(const QString& dataFolder)
    : assetsPath(dataFolder + QStringLiteral("/vellum_assets")),
      icuDataPath(dataFolder + QStringLiteral("/icudtl.dat")),
      applicationModulePath(dataFolder + QStringLiteral("/app.so")) {}

QString EngineProject::resolve(const QString& path) {
    if (QDir::isAbsolutePath(path)) {
        return QDir::cleanPath(path);
    }
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path));
}
