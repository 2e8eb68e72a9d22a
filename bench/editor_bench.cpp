// How the editor copes with one very long line: the time to open a file of one line of 1 and of
// 10 MB (by default), the time a key takes typed in the middle of that line (the edit, the
// colours and the layout, then a synchronous repaint), and the peak memory:
//   tavi-editor-bench [MEGABYTES...]
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or under an X server. It also checks that the
// file saved without edits is the file read, and that the commands read the whole line.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include "app/documents/tavi_doc.h"
#include "app/documents/tavi_view.h"

namespace {

double milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One line of declarations, about megabytes long, ended by a line break.
QByteArray oneLongLine(int megabytes) {
    QByteArray line = "Variables: ";
    for (int k = 0; line.size() < qsizetype(megabytes) * 1000000; ++k) line += "v" + QByteArray::number(k) + "::[0..1] ";
    return line + "\nConstraints:\nv0<v1\n";
}

void measure(const QString& folder, int megabytes) {
    const QString path = folder + QStringLiteral("/long%1.tavi").arg(megabytes);
    const QByteArray bytes = oneLongLine(megabytes);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return;
        }
    }

    QElapsedTimer timer;
    timer.start();
    auto document = std::make_shared<CTaviDoc>();
    QString reason;
    if (!document->load(path, &reason)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(reason));
        return;
    }
    auto view = std::make_unique<CTaviView>(document);
    view->resize(1000, 640);
    view->show();
    view->repaint();
    QCoreApplication::processEvents();
    const double open = milliseconds(timer);

    // Keys typed in the middle of the long line.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(static_cast<int>(bytes.size() / 2));
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    view->repaint();
    QCoreApplication::processEvents();
    std::vector<double> keys;
    for (int k = 0; k < 20; ++k) {
        timer.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(view.get(), &press);
        view->repaint();
        QCoreApplication::processEvents();
        keys.push_back(milliseconds(timer));
    }
    std::sort(keys.begin(), keys.end());

    // The whole line reaches the commands, and undoing the keys gives the file back byte for byte.
    const bool wholeText = view->problemText().size() == static_cast<std::size_t>(bytes.size() + 20 + 3);
    for (int k = 0; k < 20; ++k) view->undo();
    const bool sameBytes = document->fileBytes() == bytes;

    std::printf("%3d MB line: open %8.1f ms   key median %7.2f ms, worst %7.2f ms   peak %6ld MB   "
                "blocks %d   whole text read: %s   bytes kept: %s\n",
                megabytes, open, keys[keys.size() / 2], keys.back(), peakKilobytes() / 1024, view->blockCount(),
                wholeText ? "yes" : "NO", sameBytes ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::vector<int> sizes;
    for (int k = 1; k < argc; ++k) sizes.push_back(std::max(1, std::atoi(argv[k])));
    if (sizes.empty()) sizes = {1, 10};
    QTemporaryDir folder;
    for (const int megabytes : sizes) measure(folder.path(), megabytes);
    return 0;
}
