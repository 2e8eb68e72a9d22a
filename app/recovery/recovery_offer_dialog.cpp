/*
 * Builds the modal question that offers unsaved documents at start-up and turns the answer into a
 * dialog result. The constructor stacks the document list, the unreadable files if there are any,
 * a note and the buttons in one column beside an icon. Both lists come from one helper, which
 * sizes them from their text and the screen. Recovering ends in accept(), deferring in reject(),
 * as do Escape and the close box, and discarding in done() with a value of its own; the dialog
 * itself touches no file.
 */
#include "app/recovery/recovery_offer_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/common/dialog_frame.h"
#include "app/common/strings.h"

namespace {

// A list as tall as its lines, up to a number of rows; past that it scrolls. As wide as its
// longest line, within most of the screen.
QListWidget* linesList(const QStringList& lines, const QString& name, int mostRows, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->addItems(lines);
    // Items are in the order of lines, so one index serves both; the tooltip shows in full a line
    // wider than the list.
    for (int row = 0; row < list->count(); ++row) list->item(row)->setToolTip(lines[row]);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    const QFontMetrics metrics = list->fontMetrics();
    const int rows = std::min<int>(static_cast<int>(lines.size()), mostRows);
    // An empty list has no row to measure and sizeHintForRow gives -1; the font's height then
    // stands in.
    const int rowHeight = std::max(list->sizeHintForRow(0), metrics.height());
    // Room for both borders and a scroll bar, added to the height and to the width alike, so that
    // a bar appearing along either edge does not cover a line.
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // With rows of 18 pixels, 3 lines ask for 54 plus the frame; 40 lines with mostRows at 12 ask
    // for 216 plus the frame and scroll.
    list->setMinimumHeight(rows * rowHeight + frame);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int roomy = screen ? screen->availableSize().width() * 2 / 3 : 800;
    list->setMinimumWidth(std::clamp(widest + frame, metrics.averageCharWidth() * 60, std::max(roomy, 200)));
    return list;
}

}  // namespace

RecoveryOfferDialog::RecoveryOfferDialog(const QStringList& documents, const QStringList& problems, bool damaged,
                                         QWidget* parent)
    : QDialog(parent, kDialogFrame) {
    setObjectName(QStringLiteral("recovery"));
    setWindowTitle(strings::appTitle());

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("Tavi non è stato chiuso regolarmente e questi documenti avevano "
                                                "modifiche non salvate:"),
                                 this));
    column->addWidget(linesList(documents, QStringLiteral("documents"), 12, this), 1);
    if (!problems.isEmpty()) {
        column->addWidget(new QLabel(QStringLiteral("Questi file di recupero non si possono leggere per intero e "
                                                    "non vengono cancellati:"),
                                     this));
        QListWidget* problemList = linesList(problems, QStringLiteral("problems"), 4, this);
        // Minimum and maximum now agree, so the height is fixed and a taller dialog gives its
        // extra room to the documents, which have the stretch.
        problemList->setMaximumHeight(problemList->minimumHeight());
        column->addWidget(problemList);
    }
    QString note = QStringLiteral("«%1» (o Esc) li conserva e li propone di nuovo al prossimo avvio.").arg(laterText());
    if (damaged) {
        note += QStringLiteral("\nUn file danneggiato, dopo la scelta, resta nella sua cartella con l'estensione "
                               ".danneggiato.");
    }
    auto* noteLabel = new QLabel(note, this);
    noteLabel->setWordWrap(true);
    column->addWidget(noteLabel);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* recover = buttons->addButton(recoverText(), QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(discardText(), QDialogButtonBox::DestructiveRole);
    buttons->addButton(laterText(), QDialogButtonBox::RejectRole);
    recover->setDefault(true);
    recover->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The button box emits neither accepted nor rejected for a destructive button, so its click is
    // connected directly.
    connect(discard, &QPushButton::clicked, this, [this] { done(Discard); });
    column->addWidget(buttons);

    // Made with the dialog as parent, this becomes its layout, and the column added below passes
    // to it.
    auto* row = new QHBoxLayout(this);
    row->addWidget(icon);
    row->addLayout(column, 1);
}
