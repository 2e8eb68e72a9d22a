// tavi: the workbench. `tavi` opens an empty problem, `tavi FILE` opens that file.

#include <QApplication>

#include "app/run/freed_memory.h"
#include "app/shell/tavi_app.h"

int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();
    QApplication application(argc, argv);
    CTaviApp tavi;
    if (!tavi.InitInstance(QApplication::arguments().mid(1))) return tavi.exitCode() != 0 ? tavi.exitCode() : 1;
    const int status = QApplication::exec();
    return tavi.exitCode() != 0 ? tavi.exitCode() : status;
}
