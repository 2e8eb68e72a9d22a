// The workbench's time from the end of a search to the shown solutions dialog, and its memory,
// for n queens with every solution:
//   tavi-solutions-bench [N [THREADS]]
// It does what the solve command does once the search has returned: hands the solutions to
// the dialog, shows it and waits until it has been drawn. Memory is the process's resident
// size: before the search (idle), its peak, and after the dialog has closed.
// Run it on the platform to measure (QT_QPA_PLATFORM=xcb under an X server, or offscreen).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/problem_texts.h"
#include "app/run/freed_memory.h"
#include "app/run/sol_dialog.h"
#include "commands/problem_commands.h"

namespace {

using bench_problems::queens;

// VmRSS or VmHWM of this process, in MB.
double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// With TAVI_BENCH_MAPPINGS set: the mappings holding more than 1 MB resident, to see what a
// figure is made of.
void printLargeMappings() {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly)) return;
    QByteArray mapping;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.isEmpty() && !std::isupper(static_cast<unsigned char>(line[0]))) mapping = line;
        if (line.startsWith("Rss:")) {
            const double mb = line.mid(4).trimmed().split(' ').first().toDouble() / 1024;
            if (mb > 1) std::printf("  %6.1f MB  %s\n", mb, mapping.constData());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();  // as the workbench does at start-up
    QApplication application(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 14;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 0;

    SolveSettings settings;
    settings.solutionCount = -1;
    CommandControl control;
    if (threads != 1) useEveryCore(control, settings);
    {  // the dialog's first showing loads fonts and styles: not part of what is measured
        SolDialog warm;
        warm.show();
        if (!QTest::qWaitForWindowExposed(&warm)) return 1;
    }
    const double idle = statusMegabytes("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    SolveOutcome outcome = runSolveCommand(queens(n), settings, control);
    const double search = timer.nsecsElapsed() / 1e9;
    timer.restart();
    double shown = 0;
    const int count = outcome.count;
    {
        SolDialog dialog;
        dialog.m_solutions = std::move(outcome.solutions);
        dialog.m_seconds = outcome.seconds;
        dialog.m_count = outcome.count;
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) return 1;
        dialog.repaint();
        shown = timer.nsecsElapsed() / 1e9;
        outcome = SolveOutcome();
    }
    returnFreedMemory();  // as the solve command does once the dialog has closed
    QCoreApplication::processEvents();
    const double peak = statusMegabytes("VmHWM:");
    const double after = statusMegabytes("VmRSS:");
    std::printf("%d queens, all: %d solutions, search %.2f s, dialog shown %.3f s after it\n", n,
                count, search, shown);
    std::printf("memory: idle %.0f MB, peak %.0f MB, after the dialog closed %.0f MB\n", idle, peak, after);
    if (std::getenv("TAVI_BENCH_MAPPINGS") != nullptr) printLargeMappings();
    return 0;
}
