#pragma once

// A home folder of the test's own, so that nothing a test starts reaches the user's profile:
// HOME and the XDG data, configuration and cache folders point into a temporary folder while
// the object lives (and back to what they were after), and `environment()` gives a started
// program the same.

#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

class TemporaryHome {
public:
    TemporaryHome() {
        for (const auto& [name, folder] : variables()) {
            std::optional<QByteArray> value;
            if (qEnvironmentVariableIsSet(name)) {
                value = qgetenv(name);
            }
            previous_.emplace_back(name, std::move(value));
            qputenv(name, path(folder).toLocal8Bit());
        }
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : previous_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool isValid() const { return root_.isValid(); }
    QString dataHome() const { return path(QStringLiteral(".local/share")); }

    // This process's environment with this home in place of the user's.
    QProcessEnvironment environment() const {
        QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, folder] : variables()) {
            result.insert(QString::fromLatin1(name), path(folder));
        }
        return result;
    }

private:
    static std::array<std::pair<const char*, QString>, 4> variables() {
        return {{{"HOME", QString()},
                 {"XDG_DATA_HOME", QStringLiteral(".local/share")},
                 {"XDG_CONFIG_HOME", QStringLiteral(".config")},
                 {"XDG_CACHE_HOME", QStringLiteral(".cache")}}};
    }
    QString path(const QString& folder) const {
        return folder.isEmpty() ? root_.path() : QDir(root_.path()).filePath(folder);
    }

    QTemporaryDir root_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> previous_;
};

} // namespace testing_support
