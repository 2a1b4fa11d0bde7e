// Start-up of movik_pos against a bare Qt window of the same size: the time from starting the
// process to the first painted frame of its shown window, and the process's memory at that
// moment (resident and peak), with the ratios to the bare window and the budget:
//     first frame within 1.5 x the bare window's; memory within 1.5 x the bare window's + 30 MB.
// Runs on the display the benchmark has, or offscreen when there is none.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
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

// Replays the samples taken (interleaved, below) as the benchmark's iterations.
void report(benchmark::State& state, const std::string& name) {
    const auto& taken = samples()[name];
    std::size_t index = 0;
    for (auto _ : state) {
        state.SetIterationTime(taken[index++ % taken.size()].milliseconds / 1000.0);
    }
    state.counters["rss_MB"] = std::accumulate(taken.begin(), taken.end(), 0.0, [](double sum, const Sample& s) { return sum + s.residentMb; }) / double(taken.size());
    state.counters["peak_MB"] = std::accumulate(taken.begin(), taken.end(), 0.0, [](double sum, const Sample& s) { return sum + s.peakMb; }) / double(taken.size());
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
    benchmark::Initialize(&argc, argv);
    constexpr int kRuns = 21;
    // One warm-up of each, then the two programs in turns, so that a change in the machine's
    // load touches both alike. The bare window takes the size movik_pos's window took.
    const auto warmUp = runOnce(QStringLiteral(MOVIK_POS_PROGRAM), {});
    if (!warmUp) {
        std::fprintf(stderr, "start-up: movik_pos showed no first frame\n");
        return 1;
    }
    windowSize = warmUp->size;
    const QStringList bareArguments = windowSize.split(QLatin1Char('x'));
    runOnce(QStringLiteral(BARE_WINDOW_PROGRAM), bareArguments);
    for (int run = 0; run < kRuns; ++run) {
        for (const auto& [name, program, arguments] :
             {std::tuple{std::string("movik_pos"), QStringLiteral(MOVIK_POS_PROGRAM), QStringList()},
              std::tuple{std::string("bare_window"), QStringLiteral(BARE_WINDOW_PROGRAM), bareArguments}}) {
            if (const auto sample = runOnce(program, arguments)) {
                samples()[name].push_back(*sample);
            }
        }
    }
    if (samples()["movik_pos"].empty() || samples()["bare_window"].empty()) {
        std::fprintf(stderr, "start-up: no measurement\n");
        return 1;
    }
    benchmark::RegisterBenchmark("startup/movik_pos", [](benchmark::State& state) { report(state, "movik_pos"); })
        ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/bare_window", [](benchmark::State& state) { report(state, "bare_window"); })
        ->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double posTime = medianOf("movik_pos", &Sample::milliseconds);
    const double bareTime = medianOf("bare_window", &Sample::milliseconds);
    const double posRss = medianOf("movik_pos", &Sample::residentMb);
    const double bareRss = medianOf("bare_window", &Sample::residentMb);
    const double posPeak = medianOf("movik_pos", &Sample::peakMb);
    const double barePeak = medianOf("bare_window", &Sample::peakMb);
    const bool timeOk = posTime <= 1.5 * bareTime;
    const bool memoryOk = posPeak <= 1.5 * barePeak + 30.0;
    std::printf("\nstart-up, medians of %d runs, window %s (%s)\n", kRuns, qPrintable(windowSize),
                qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "on the display");
    std::printf("  first frame   movik_pos %7.1f ms   bare window %7.1f ms   ratio %.2f  (budget 1.50)  %s\n", posTime, bareTime,
                posTime / bareTime, timeOk ? "ok" : "OVER BUDGET");
    std::printf("  resident      movik_pos %7.1f MB   bare window %7.1f MB   ratio %.2f\n", posRss, bareRss, posRss / bareRss);
    std::printf("  peak          movik_pos %7.1f MB   bare window %7.1f MB   ratio %.2f  (budget %.1f MB)  %s\n", posPeak, barePeak,
                posPeak / barePeak, 1.5 * barePeak + 30.0, memoryOk ? "ok" : "OVER BUDGET");
    return 0;
}
