#pragma once
// The start-up offer of the documents left unsaved by sessions that did not end cleanly:
// "Recupera documenti non salvati", "Scarta", or "Decidi più tardi" (also Escape and the close
// box), which keeps everything for the next start. The documents are listed in a scrolling
// list, so that the dialog fits the screen however many there are; the recovery files that
// cannot be read whole are listed below them with the reason.

#include <QDialog>
#include <QStringList>

class RecoveryOfferDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog's results.
    enum Choice { Later = QDialog::Rejected, Recover = QDialog::Accepted, Discard = 2 };

    // documents: one line per document; problems: one line per file that cannot be read whole;
    // damaged: whether some of those will be kept aside after the choice.
    RecoveryOfferDialog(const QStringList& documents, const QStringList& problems, bool damaged,
                        QWidget* parent = nullptr);

    static QString recoverText() { return QStringLiteral("Recupera documenti non salvati"); }
    static QString discardText() { return QStringLiteral("Scarta"); }
    static QString laterText() { return QStringLiteral("Decidi più tardi"); }
};
