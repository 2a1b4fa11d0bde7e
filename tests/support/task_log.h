#pragma once

// Collects what is logged under "movik.tasks" (failures that escaped a detached operation)
// while it lives.

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace testing_support {

class TaskLog {
public:
    TaskLog() {
        lines().clear();
        previous_ = qInstallMessageHandler(&TaskLog::collect);
    }
    ~TaskLog() { qInstallMessageHandler(previous_); }
    TaskLog(const TaskLog&) = delete;
    TaskLog& operator=(const TaskLog&) = delete;

    static QStringList& lines() {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category && QByteArray(context.category) == "movik.tasks") {
            lines().append(message);
        }
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace testing_support
