// Start-up of movik_pos against two yardsticks of the same size: the time from starting the
// process to the first painted frame of its shown window, and the process's memory at that
// moment (resident and peak). The yardstick is a bare Qt window showing one line of Chinese text
// in the application's font at its body size (what any Chinese window pays); the text-free bare
// window is printed beside it. Budget against the yardstick:
//     first frame within 1.5 x; peak memory within 1.5 x + 30 MB.
// The three programs run in turns (interleaved), and the medians are compared. Runs on the
// display the benchmark has, or offscreen when there is none.
//     bench_startup [runs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Sample {
    double milliseconds = 0;
    double residentMb = 0;
    double peakMb = 0;
    QString size;
};

std::map<std::string, std::vector<Sample>>& samples() {
    static std::map<std::string, std::vector<Sample>> all;
    return all;
}

QString windowSize = QStringLiteral("1080x760");

double statusMb(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpression line(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+) kB"));
    const auto match = line.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

// Starts the program and waits for its first frame; the process is ended afterwards.
std::optional<Sample> runOnce(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLUM_TRACE_STARTUP"), QStringLiteral("1"));
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return std::nullopt;
    }
    QByteArray output;
    while (!output.contains('\n') && clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000)) {
            break;
        }
        output += process.readAllStandardOutput();
    }
    Sample sample;
    sample.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    sample.residentMb = statusMb(process.processId(), "VmRSS");
    sample.peakMb = statusMb(process.processId(), "VmHWM");
    process.kill();
    process.waitForFinished(5000);
    const auto match = QRegularExpression(QStringLiteral("vellum-first-frame .* size=(\\d+x\\d+)")).match(QString::fromUtf8(output));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    sample.size = match.captured(1);
    return sample;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianOf(const std::string& name, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& sample : samples()[name]) {
        values.push_back(sample.*field);
    }
    return median(values);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // One warm-up of each, then the programs in turns, so that a change in the machine's load
    // touches all alike. The yardsticks take the size movik_pos's window took.
    const auto warmUp = runOnce(QStringLiteral(MOVIK_POS_PROGRAM), {});
    if (!warmUp) {
        std::fprintf(stderr, "start-up: movik_pos showed no first frame\n");
        return 1;
    }
    windowSize = warmUp->size;
    const QStringList bareArguments = windowSize.split(QLatin1Char('x'));
    const QStringList textArguments = bareArguments + QStringList{QStringLiteral("text")};
    struct Program {
        std::string name;
        QString path;
        QStringList arguments;
    };
    const std::vector<Program> programs{
        {"movik_pos", QStringLiteral(MOVIK_POS_PROGRAM), {}},
        {"text_window", QStringLiteral(BARE_WINDOW_PROGRAM), textArguments},
        {"bare_window", QStringLiteral(BARE_WINDOW_PROGRAM), bareArguments},
    };
    runOnce(programs[1].path, programs[1].arguments);
    runOnce(programs[2].path, programs[2].arguments);
    for (int run = 0; run < runs; ++run) {
        for (const Program& program : programs) {
            if (const auto sample = runOnce(program.path, program.arguments)) {
                samples()[program.name].push_back(*sample);
            }
        }
    }
    for (const Program& program : programs) {
        if (samples()[program.name].empty()) {
            std::fprintf(stderr, "start-up: no measurement of %s\n", program.name.c_str());
            return 1;
        }
    }

    const double posTime = medianOf("movik_pos", &Sample::milliseconds);
    const double textTime = medianOf("text_window", &Sample::milliseconds);
    const double bareTime = medianOf("bare_window", &Sample::milliseconds);
    const double posRss = medianOf("movik_pos", &Sample::residentMb);
    const double textRss = medianOf("text_window", &Sample::residentMb);
    const double bareRss = medianOf("bare_window", &Sample::residentMb);
    const double posPeak = medianOf("movik_pos", &Sample::peakMb);
    const double textPeak = medianOf("text_window", &Sample::peakMb);
    const double barePeak = medianOf("bare_window", &Sample::peakMb);
    const bool timeOk = posTime <= 1.5 * textTime;
    const bool memoryOk = posPeak <= 1.5 * textPeak + 30.0;
    std::printf("start-up, medians of %d interleaved runs, window %s (%s)\n", runs, qPrintable(windowSize),
                qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "on the display");
    std::printf("                movik_pos      text window    bare window   ratio to text (budget)   ratio to bare\n");
    std::printf("  first frame   %7.1f ms     %7.1f ms     %7.1f ms     %.2f (1.50) %-11s   %.2f\n", posTime, textTime,
                bareTime, posTime / textTime, timeOk ? "ok" : "OVER BUDGET", posTime / bareTime);
    std::printf("  resident      %7.1f MB     %7.1f MB     %7.1f MB     %.2f                     %.2f\n", posRss, textRss,
                bareRss, posRss / textRss, posRss / bareRss);
    std::printf("  peak          %7.1f MB     %7.1f MB     %7.1f MB     %.2f (%.1f MB) %-10s %.2f\n", posPeak, textPeak,
                barePeak, posPeak / textPeak, 1.5 * textPeak + 30.0, memoryOk ? "ok" : "OVER BUDGET", posPeak / barePeak);
    return 0;
}
