/*
 * Lays out the start-up question about unsaved documents and reports the choice as the dialog's
 * result. A helper makes the scrolling lists, one for the documents and, only when there are
 * problems, one for the files that could not be read whole. The buttons map to accept(), reject()
 * and done() with a third value, so the caller of exec() can tell the three answers apart and does
 * the recovering or removing itself.
 */
#include "app/recovery_offer_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/strings.h"

namespace {

// A list as tall as its lines, up to a dozen; past that it scrolls.
QListWidget* linesList(const QStringList& lines, const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->addItems(lines);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    // The minimum height stops growing at 12 rows: 5 lines reserve 5 rows, 30 lines reserve 12 and
    // the rest is reached by scrolling.
    const int rows = std::min<int>(static_cast<int>(lines.size()), 12);
    // sizeHintForRow gives -1 when there is no first row, which would make a negative height; the
    // font's height replaces it.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    list->setMinimumHeight(rows * rowHeight + 2 * list->frameWidth() + 4);
    list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 60);
    return list;
}

}  // namespace

RecoveryOfferDialog::RecoveryOfferDialog(const QStringList& documents, const QStringList& problems, bool damaged,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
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
    column->addWidget(linesList(documents, QStringLiteral("documents"), this), 1);
    if (!problems.isEmpty()) {
        column->addWidget(new QLabel(QStringLiteral("Questi file di recupero non si possono leggere per intero e "
                                                    "non vengono cancellati:"),
                                     this));
        // The same stretch as the documents' list, so the two share any extra height when the
        // dialog is enlarged.
        column->addWidget(linesList(problems, QStringLiteral("problems"), this), 1);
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
    // Enter takes the choice that gives the texts back; discarding needs a deliberate click or
    // moving the focus to its button.
    recover->setDefault(true);
    recover->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A destructive role triggers neither of the box's two signals connected above. Discard is 2,
    // apart from Rejected (0) and Accepted (1), so closing the dialog can never be read as
    // discarding.
    connect(discard, &QPushButton::clicked, this, [this] { done(Discard); });
    column->addWidget(buttons);

    auto* row = new QHBoxLayout(this);
    row->addWidget(icon);
    // The stretch gives the extra width to the column, while the icon keeps its own.
    row->addLayout(column, 1);
}
