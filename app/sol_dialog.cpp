/*
 * Shows the outcome of a solve in read-only boxes and stretches them with the window. The
 * constructor places the controls in dialog units, then records their pixel geometry; each later
 * resize is worked out from that record, not from the previous size, so rounding cannot build up.
 * The public members are copied into the controls when the program shows the dialog, so they must
 * be filled before that.
 */
#include "app/sol_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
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

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QString::number(cmd::IDOK));
    m_okButton->setDefault(true);
    layout.add(*m_okButton, 69, 111, 50, 14);
    connect(m_okButton, &QPushButton::clicked, this, &SolDialog::accept);

    // Solutions are never wrapped: a long one scrolls sideways.
    m_solutionsBox = new QPlainTextEdit(this);
    m_solutionsBox->setObjectName(QString::number(cmd::IDC_SOLUTIONS));
    m_solutionsBox->setReadOnly(true);
    // This follows setReadOnly, which sets interaction flags of its own and would overwrite these;
    // the keyboard flag lets the text be selected without a mouse.
    m_solutionsBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_solutionsBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_solutionsBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_solutionsBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_solutionsBox->setAccessibleName(QStringLiteral("Soluzioni"));
    layout.add(*m_solutionsBox, 7, 35, 173, 70);

    m_secondsBox = makeReadOnlyBox(this, cmd::IDC_SECONDS);
    m_secondsBox->setAccessibleName(QStringLiteral("Tempo impiegato (secondi):"));
    // Both boxes end at 99 + 81 = 180 units, level with the solutions at 7 + 173.
    layout.add(*m_secondsBox, 99, 6, 81, 12);
    layout.add(*new QLabel(QStringLiteral("Tempo impiegato (secondi):"), this), 7, 7, 86, 8);
    m_countBox = makeReadOnlyBox(this, cmd::IDC_COUNT);
    m_countBox->setAccessibleName(QStringLiteral("Numero di soluzioni trovate:"));
    layout.add(*m_countBox, 99, 20, 81, 12);
    layout.add(*new QLabel(QStringLiteral("Numero di soluzioni trovate:"), this), 7, 21, 83, 8);
    layout.apply();

    // Opens at the template's size, and may grow from there: long solutions need the room.
    m_opened = {size(), m_solutionsBox->geometry(), m_okButton->geometry(), m_secondsBox->geometry(),
                m_countBox->geometry()};
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
}

void SolDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resizes that come before the constructor has filled m_opened have no geometry to grow from.
    if (!m_opened.size.isValid()) return;
    const QSize grown = (size() - m_opened.size).expandedTo(QSize(0, 0));
    // The solutions take all the room gained; OK stays centred below them, the two boxes above
    // keep their right edges in line with them.
    m_solutionsBox->setGeometry(m_opened.solutions.adjusted(0, 0, grown.width(), grown.height()));
    // A window 100 wider and 60 higher than at opening moves OK 50 right and 60 down.
    m_okButton->move(m_opened.ok.topLeft() + QPoint(grown.width() / 2, grown.height()));
    m_secondsBox->setGeometry(m_opened.seconds.adjusted(0, 0, grown.width(), 0));
    m_countBox->setGeometry(m_opened.count.adjusted(0, 0, grown.width(), 0));
}

// At most 15 significant digits, with no padding: 2.5 gives "2.5", and 0.1 + 0.2 gives "0.3".
QString SolDialog::formatSeconds(double seconds) { return QString::asprintf("%.15g", seconds); }

void SolDialog::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // refilling then would lose the reader's selection and scroll position.
    if (!event->spontaneous()) {
        m_solutionsBox->setPlainText(m_solutions);
        m_secondsBox->setText(formatSeconds(m_seconds));
        m_countBox->setText(QString::number(m_count));
    }
    QDialog::showEvent(event);
}
