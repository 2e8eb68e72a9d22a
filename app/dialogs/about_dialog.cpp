/*
 * Builds the dialog entirely in its constructor, with fixed positions in dialog units; the dialog
 * owns the controls as their parent, and OK closes it through accept.
 */
#include "app/dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "app/common/dialog_frame.h"
#include "app/common/command_ids.h"
#include "app/common/dialog_units.h"
#include "app/common/icons.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, kDialogFrame) {
    setObjectName(QString::number(cmd::IDD_ABOUTBOX));
    setWindowTitle(QStringLiteral("Informazioni su Tavi"));
    DialogLayout layout(*this, 235, 55);

    // An icon keeps its own size in pixels; only its corner is placed in dialog units.
    constexpr int kIconPixels = 32;
    auto* icon = new QLabel(this);
    icon->setPixmap(icons::application().pixmap(kIconPixels, kIconPixels));
    layout.addFixed(*icon, 11, 17, QSize(kIconPixels, kIconPixels));
    // The version is joined to the text by the compiler, so TAVI_VERSION must be a string literal.
    layout.add(*new QLabel(QStringLiteral("Tavi Versione " TAVI_VERSION), this), 40, 10, 119, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(cmd::IDOK));
    // Enter presses OK without the focus having to be on it.
    ok->setDefault(true);
    layout.add(*ok, 178, 7, 50, 14);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
    layout.apply();
}
