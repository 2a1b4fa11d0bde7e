// The one main of every test executable: offscreen when there is no display, a home folder of its
// own (no test reaches the user's profile), one QApplication, the CJK font loaded so that Chinese
// text measures and renders as it does for users.
#include "support/temporary_home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>
#include <QThreadPool>

#include <cstdlib>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const testing_support::TemporaryHome home;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("com.movik"));
    QApplication::setApplicationName(QStringLiteral("movik_pos_tests"));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    const int result = RUN_ALL_TESTS();
    // What the last test left queued runs before the application goes: a coroutine still waiting
    // on a sheet that closed with its page is resumed with its failure and ends, rather than stay
    // suspended (and reported as leaked) at exit.
    QCoreApplication::sendPostedEvents();
    // Work the tests left on the global pool (pictures drawn ahead of their paint) ends while the
    // application is still there: QApplication's own wait comes after it has torn down.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
