#include "app/sol_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/command_ids.h"
#include "app/dialog_units.h"

namespace {

QLineEdit* makeReadOnlyBox(QWidget* parent, int id) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::number(id));
    box->setReadOnly(true);
    return box;
}

}  // namespace

SolDialog::SolDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QString::number(cmd::IDD_SOLUZIONI));
    setWindowTitle(QStringLiteral("Soluzioni"));
    DialogLayout layout(*this, 187, 132);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(cmd::IDOK));
    ok->setDefault(true);
    layout.add(*ok, 69, 111, 50, 14);
    connect(ok, &QPushButton::clicked, this, &SolDialog::accept);

    // Solutions are never wrapped: a long one scrolls sideways.
    m_solutionsBox = new QPlainTextEdit(this);
    m_solutionsBox->setObjectName(QString::number(cmd::IDC_SOLUTIONS));
    m_solutionsBox->setReadOnly(true);
    m_solutionsBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_solutionsBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_solutionsBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_solutionsBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_solutionsBox->setAccessibleName(QStringLiteral("Soluzioni"));
    layout.add(*m_solutionsBox, 7, 35, 173, 70);

    m_secondsBox = makeReadOnlyBox(this, cmd::IDC_SECONDS);
    m_secondsBox->setAccessibleName(QStringLiteral("Tempo impiegato (secondi):"));
    layout.add(*m_secondsBox, 99, 6, 81, 12);
    layout.add(*new QLabel(QStringLiteral("Tempo impiegato (secondi):"), this), 7, 7, 86, 8);
    m_countBox = makeReadOnlyBox(this, cmd::IDC_COUNT);
    m_countBox->setAccessibleName(QStringLiteral("Numero di soluzioni trovate:"));
    layout.add(*m_countBox, 99, 20, 81, 12);
    layout.add(*new QLabel(QStringLiteral("Numero di soluzioni trovate:"), this), 7, 21, 83, 8);
    layout.apply();
}

QString SolDialog::formatSeconds(double seconds) { return QString::asprintf("%.15g", seconds); }

void SolDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        m_solutionsBox->setPlainText(m_solutions);
        m_secondsBox->setText(formatSeconds(m_seconds));
        m_countBox->setText(QString::number(m_count));
    }
    QDialog::showEvent(event);
}
