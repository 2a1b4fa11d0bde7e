// The real program, started as a process on the offscreen platform.

#include "support/run_task.h"
#include "support/temporary_home.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Offscreen, in a home of the test's own: the program never writes into the user's profile.
QProcessEnvironment offscreenEnvironment(const TemporaryHome& home) {
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELLUM_TRACE_STARTUP"), QStringLiteral("1"));
    return environment;
}
} // namespace

TEST(MovikPosProgram, ShowsItsFramelessWindowAfterTheFirstFrame) {
    const TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    // Where the program keeps the remembered organisation account: it reads it at start.
    const QString database =
        QDir(home.dataHome()).filePath(QStringLiteral("com.movik/movik_pos/movik/login_preferences.sqlite"));
    QProcess program;
    program.setProcessEnvironment(offscreenEnvironment(home));
    program.start(QStringLiteral(MOVIK_POS_PROGRAM), {QStringLiteral("--ignored"), QStringLiteral("a b")});
    ASSERT_TRUE(program.waitForStarted(10000));

    QByteArray output;
    const bool appeared = spinUntil(
        [&] {
            output += program.readAllStandardOutput();
            return output.contains("vellum-first-frame") && output.endsWith('\n');
        },
        std::chrono::seconds(20));
    const bool keptInItsHome = spinUntil([&] { return QFile::exists(database); }, std::chrono::seconds(5));
    program.kill();
    program.waitForFinished(5000);
    ASSERT_TRUE(appeared) << output.constData() << program.readAllStandardError().constData();
    EXPECT_TRUE(keptInItsHome) << "the program's data goes to the home it was given";

    const QRegularExpression line(QStringLiteral("vellum-first-frame ms=\\d+ visible=(\\d) frameless=(\\d) size=(\\d+)x(\\d+)"));
    const auto match = line.match(QString::fromUtf8(output));
    ASSERT_TRUE(match.hasMatch()) << output.constData();
    EXPECT_EQ(match.captured(1), QStringLiteral("1"));
    EXPECT_EQ(match.captured(2), QStringLiteral("1"));
    // At least the minimum size; the signed-out size where the display allows it.
    EXPECT_GE(match.captured(3).toInt(), 760);
    EXPECT_GE(match.captured(4).toInt(), 600);
    EXPECT_LE(match.captured(3).toInt(), 1080);
    EXPECT_LE(match.captured(4).toInt(), 760);
}

namespace {

// What lies in `folder`, file by file: its size, time and content.
QStringList filesIn(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray digest =
            file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
                                           : QByteArray("unreadable");
        files << QDir(folder).relativeFilePath(path) + QLatin1Char(' ') + QString::number(it.fileInfo().size()) +
                     QLatin1Char(' ') + it.fileInfo().lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                     QString::fromLatin1(digest);
    }
    files.sort();
    return files;
}

// Starts the program in `home` and waits for its first frame; what it printed so far.
QByteArray startShown(QProcess& program, const TemporaryHome& home) {
    program.setProcessEnvironment(offscreenEnvironment(home));
    program.start(QStringLiteral(MOVIK_POS_PROGRAM), {});
    QByteArray output;
    if (!program.waitForStarted(10000)) {
        return output;
    }
    spinUntil(
        [&] {
            output += program.readAllStandardOutput();
            return output.contains("vellum-first-frame") && output.endsWith('\n');
        },
        std::chrono::seconds(20));
    return output;
}

} // namespace

// One workstation per user: a second start says that the workstation is already open, and reads
// and writes nothing of the user's; once the first has been killed, the next start is a
// workstation again (the lock the killed one left is taken over).
TEST(MovikPosProgram, ASecondStartForTheSameUserOnlySaysTheWorkstationIsOpen) {
    const TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    const QString data = QDir(home.dataHome()).filePath(QStringLiteral("com.movik"));
    const QString database = QDir(data).filePath(QStringLiteral("movik_pos/movik/login_preferences.sqlite"));
    constexpr char kAlreadyOpen[] = "already open";

    QProcess first;
    ASSERT_TRUE(startShown(first, home).contains("vellum-first-frame"));
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(database); }, std::chrono::seconds(5)));
    spinFor(std::chrono::milliseconds(300));
    const QStringList before = filesIn(data);

    QProcess second;
    const QByteArray shown = startShown(second, home);
    EXPECT_TRUE(shown.contains("vellum-first-frame")) << "the second start shows its window";
    QByteArray said;
    EXPECT_TRUE(spinUntil([&] {
        said += second.readAllStandardError();
        return said.contains(kAlreadyOpen);
    })) << said.constData();
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(filesIn(data), before) << "the second start wrote into the user's data";
    second.kill();
    second.waitForFinished(5000);

    first.kill(); // SIGKILL: its lock stays behind
    first.waitForFinished(5000);
    QProcess third;
    EXPECT_TRUE(startShown(third, home).contains("vellum-first-frame"));
    spinFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(third.readAllStandardError().contains(kAlreadyOpen)) << "the killed workstation's lock held";
    third.kill();
    third.waitForFinished(5000);
}

TEST(MovikPosProgram, ExitsWithOneWithoutItsApplicationModule) {
    const TemporaryHome home;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("movik_pos"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MOVIK_POS_PROGRAM), copy));

    QProcess program;
    program.setProcessEnvironment(offscreenEnvironment(home));
    program.start(copy, {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_FALSE(program.readAllStandardOutput().contains("vellum-first-frame"));
}

TEST(MovikPosProgram, CarriesTheTapReaderBridge) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("movik_pos"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MOVIK_POS_PROGRAM), copy));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAP_PROBE_MODULE), folder.filePath(QStringLiteral("data/app.so"))));

    const TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    program.setProcessEnvironment(offscreenEnvironment(home));
    program.start(copy, {});
    ASSERT_TRUE(program.waitForFinished(20000));
    const QByteArray output = program.readAllStandardOutput();
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
    // Before any "initialize" the bridge answers a stop with success and no value.
    EXPECT_TRUE(output.contains("tap-channel: success")) << output.constData();
}
