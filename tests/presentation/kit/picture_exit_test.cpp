// The application may close while the kit's pictures are still being drawn on workers (a user who
// closes the window just after switching module): the program still ends cleanly.

#include "presentation/shared/kit/brand_art.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

namespace {

constexpr char kChildVariable[] = "MOVIK_PICTURES_EXIT_CHILD";

// Run in a child process: shows artwork at many sizes, each drawn on a worker, and leaves at once,
// so that the test program ends while the workers draw.
TEST(PicturesAtExit, ChildLeavesWhilePicturesAreDrawn) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        GTEST_SKIP() << "run by PicturesAtExit.TheProgramEndsCleanlyWhilePicturesAreDrawn";
    }
    QWidget window;
    for (int i = 0; i < 64; ++i) {
        new BrandArt(i % 2 ? QStringLiteral("brand/duo-welcome") : QStringLiteral("scenes/operations-idle"), 180 + i,
                     120 + i, &window);
    }
    window.resize(900, 600);
    window.show();
}

TEST(PicturesAtExit, TheProgramEndsCleanlyWhilePicturesAreDrawn) {
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        GTEST_SKIP();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    for (int run = 0; run < 4; ++run) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PicturesAtExit.ChildLeavesWhilePicturesAreDrawn")});
        ASSERT_TRUE(child.waitForFinished(60000)) << "run " << run;
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "run " << run << " crashed";
        ASSERT_EQ(child.exitCode(), 0) << "run " << run << "\n" << child.readAllStandardOutput().toStdString();
    }
}

} // namespace
