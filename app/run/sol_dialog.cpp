#include "app/run/sol_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <utility>

#include "app/common/dialog_frame.h"
#include "app/common/command_ids.h"
#include "app/documents/window_sizes.h"
#include "app/common/dialog_units.h"
#include "app/run/search_texts.h"
#include "app/run/solution_list_model.h"
#include "app/run/solution_list_view.h"

namespace {

QLineEdit* makeReadOnlyBox(QWidget* parent, int id) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::number(id));
    box->setReadOnly(true);
    return box;
}

}  // namespace

SolDialog::SolDialog(QWidget* parent)
    : QDialog(parent, kDialogFrame) {
    setObjectName(QString::number(cmd::IDD_SOLUZIONI));
    setWindowTitle(QStringLiteral("Soluzioni"));
    DialogLayout layout(*this, 187, 132);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QString::number(cmd::IDOK));
    m_okButton->setDefault(true);
    layout.add(*m_okButton, 69, 111, 50, 14);
    connect(m_okButton, &QPushButton::clicked, this, &SolDialog::accept);

    // Solutions are not wrapped: a long one scrolls sideways (one too long to lay out is cut
    // into rows).
    m_solutionList = new SolutionListModel(this);
    m_solutionsBox = new SolutionListView(this);
    m_solutionsBox->setObjectName(QString::number(cmd::IDC_SOLUTIONS));
    m_solutionsBox->setSolutionModel(m_solutionList);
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

    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setGeometry(QRect());  // takes no room until there is something to show
    m_details->hide();

    // Opens at the template's size, and may grow from there: long solutions need the room.
    m_opened = {size(), m_solutionsBox->geometry(), m_okButton->geometry(), m_secondsBox->geometry(),
                m_countBox->geometry()};
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    window_sizes::manage(*this, QStringLiteral("Soluzioni"), {0.3, 0.45}, size());
}

void SolDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeControls();
}

void SolDialog::placeControls() {
    if (!m_opened.size.isValid()) return;
    const QSize grown = (size() - m_opened.size).expandedTo(QSize(0, 0));
    // The solutions take all the room gained; OK stays centred below them, the two boxes above
    // keep their right edges in line with them.
    m_solutionsBox->setGeometry(m_opened.solutions.adjusted(0, 0, grown.width(), grown.height()));
    m_okButton->move(m_opened.ok.topLeft() + QPoint(grown.width() / 2, grown.height()));
    if (m_detailsHeight > 0) {
        const QRect list = m_solutionsBox->geometry();
        m_details->setGeometry(list.left(), list.bottom() + 1 + (m_detailsHeight - m_details->height()),
                               list.width(), m_details->height());
    }
    m_secondsBox->setGeometry(m_opened.seconds.adjusted(0, 0, grown.width(), 0));
    m_countBox->setGeometry(m_opened.count.adjusted(0, 0, grown.width(), 0));
}

void SolDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // The list takes the table over: the solutions are held once.
        if (!m_solutions.empty() || m_solutionList->rowCount() == 0) {
            m_solutionList->setSolutions(std::move(m_solutions));
            m_solutions = SolutionTable();
        }
        m_secondsBox->setText(search_texts::seconds(m_seconds));
        m_countBox->setText(QString::number(m_count));
        showDetails();
    }
    QDialog::showEvent(event);
}

void SolDialog::showDetails() {
    QStringList lines;
    if (!m_note.isEmpty()) lines << m_note;
    if (!m_statistics.isEmpty()) lines << m_statistics;
    if (lines.isEmpty() || m_detailsHeight > 0) return;
    m_details->setText(lines.join(QLatin1Char('\n')));
    const int width = m_opened.solutions.width();
    const int height = m_details->heightForWidth(width);
    const int gap = m_details->fontMetrics().height() / 2;
    m_details->resize(width, height);
    m_details->show();
    // The dialog grows by the lines, so that the solutions keep the room the template gives them.
    m_detailsHeight = height + gap;
    m_opened.size.rheight() += m_detailsHeight;
    m_opened.ok.translate(0, m_detailsHeight);
    setMinimumSize(m_opened.size);
    resize(size().expandedTo(m_opened.size));
    m_details->move(m_opened.solutions.left(), m_opened.solutions.bottom() + 1 + gap);
    placeControls();  // a dialog already larger than the template does not resize
}
