/*
 * Holds the solve settings in three forms: the settings themselves, the dialog's members and the
 * controls. load turns settings into members, showing the dialog copies the members to the
 * controls, an accepted OK copies them back, and applied merges them into a settings value. So
 * load has to come before the dialog is shown, and applied after it has been accepted.
 */
#include "app/dialogs/imp_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "app/common/dialog_frame.h"
#include "app/common/command_ids.h"
#include "app/common/dialog_units.h"
#include "app/common/presenter.h"
#include "app/dialogs/radio_tab_stop.h"
#include "app/common/strings.h"
#include "search/strategy_catalog.h"

namespace {

// The dialog's items of one list: the catalog's labels, in settings-index order.
template <class Row>
QStringList labelsOf(std::span<const Row> rows) {
    QStringList labels;
    // The label's length is passed along with its data, so the text need not end in a zero byte.
    for (const Row& row : rows) labels << QString::fromLatin1(row.label.data(), static_cast<qsizetype>(row.label.size()));
    return labels;
}

QComboBox* makeList(QWidget* parent, int id, const QStringList& items, const QString& label) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::number(id));
    box->addItems(items);
    // The name is given here without the & marker that the visible label carries.
    box->setAccessibleName(label);
    return box;
}

// A label with a mnemonic that takes the focus to its control: the template's text with only
// the & marker added, so what the label reads stays the same.
QLabel* makeLabel(QWidget* parent, const QString& text, QWidget* control) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setBuddy(control);
    return label;
}

// The number box as a decimal integer: optional blanks around an optional sign and digits.
bool parseInteger(const QString& text, long long& value) {
    // For example " -12 " gives -12, while "", "+" and "12a" are refused.
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed[at] == u'-' || trimmed[at] == u'+')) negative = trimmed[at++] == u'-';
    if (at == trimmed.size()) return false;
    value = 0;
    for (; at < trimmed.size(); ++at) {
        // isDigit also accepts the decimal digits of other scripts, which lie above '9';
        // subtracting '0' from those would give a wrong number.
        if (!trimmed[at].isDigit() || trimmed[at].unicode() > '9') return false;
        // From a million million on, further digits are checked but no longer added, so a long
        // number can't overflow. The value stays far above kMaxSolutions and is reported as out of
        // range, not as a malformed integer.
        if (value < 1'000'000'000'000LL) value = value * 10 + (trimmed[at].unicode() - '0');
    }
    if (negative) value = -value;
    return true;
}

}  // namespace

ImpDialog::ImpDialog(Presenter& presenter, QWidget* parent)
    : QDialog(parent, kDialogFrame),
      m_presenter(presenter) {
    setObjectName(QString::number(cmd::IDD_IMPOSTAZIONI));
    setWindowTitle(QStringLiteral("Impostazioni - Tavi"));
    DialogLayout layout(*this, 209, 149);

    // Created in template order, which is the tab order.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(cmd::IDOK));
    ok->setDefault(true);
    layout.add(*ok, 71, 128, 32, 14);
    connect(ok, &QPushButton::clicked, this, &ImpDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QString::number(cmd::IDCANCEL));
    // Otherwise Annulla would become the default button on taking the focus, and Enter would
    // cancel instead of pressing OK.
    cancel->setAutoDefault(false);
    layout.add(*cancel, 106, 128, 32, 14);
    connect(cancel, &QPushButton::clicked, this, &ImpDialog::reject);

    m_algorithmBox = makeList(this, cmd::IDC_ALGORITHM, labelsOf(propagationAlgorithms()),
                              QStringLiteral("Algoritmo di propagazione:"));
    layout.add(*m_algorithmBox, 114, 36, 81, 0);
    m_variableHeuristicBox = makeList(this, cmd::IDC_VARIABLE_HEURISTIC, labelsOf(variableOrderings()),
                                      QStringLiteral("Euristica per le variabili:"));
    layout.add(*m_variableHeuristicBox, 114, 53, 81, 0);
    m_valueHeuristicBox = makeList(this, cmd::IDC_VALUE_HEURISTIC, labelsOf(valueOrderings()),
                                   QStringLiteral("Euristica per i valori:"));
    layout.add(*m_valueHeuristicBox, 114, 70, 81, 0);

    auto* all = new QRadioButton(QStringLiteral("Tutte"), this);
    all->setObjectName(QString::number(cmd::IDC_ALL_SOLUTIONS));
    layout.add(*all, 114, 88, 32, 10);
    auto* some = new QRadioButton(QStringLiteral("Numero"), this);
    some->setObjectName(QString::number(cmd::IDC_SOME_SOLUTIONS));
    layout.add(*some, 114, 102, 40, 10);
    m_solutionsGroup = new QButtonGroup(this);
    // The ids 0 and 1 are the values of m_solutionsChoice; exchangeData finds the button by them
    // and reads them back through checkedId.
    m_solutionsGroup->addButton(all, 0);
    m_solutionsGroup->addButton(some, 1);
    makeSingleTabStop(*m_solutionsGroup);

    m_solutionCountBox = new QLineEdit(this);
    m_solutionCountBox->setObjectName(QString::number(cmd::IDC_SOLUTION_COUNT));
    m_solutionCountBox->setAccessibleName(QStringLiteral("Soluzioni richieste:"));
    layout.add(*m_solutionCountBox, 171, 101, 24, 12);

    // To the number box, which the label names: a radio button as the buddy would be pressed by it.
    layout.add(*makeLabel(this, QStringLiteral("&Soluzioni richieste:"), m_solutionCountBox), 14, 89, 92, 8);
    auto* group = new QGroupBox(QStringLiteral("Impostazioni di risoluzione"), this);
    layout.add(*group, 7, 7, 195, 113);
    group->lower();  // a frame behind the controls it surrounds, never over them
    // Made after the other controls, so Tab reaches it last although its row is the top one.
    m_methodBox = makeList(this, cmd::IDC_METHOD, labelsOf(searchMethods()),
                           QStringLiteral("Metodo di risoluzione:"));
    layout.add(*makeLabel(this, QStringLiteral("Algoritmo di &propagazione:"), m_algorithmBox), 14, 38, 92, 8);
    layout.add(*makeLabel(this, QStringLiteral("Euristica per le &variabili:"), m_variableHeuristicBox), 14, 55, 92, 8);
    layout.add(*makeLabel(this, QStringLiteral("Euristica per i va&lori:"), m_valueHeuristicBox), 14, 72, 92, 8);
    layout.add(*makeLabel(this, QStringLiteral("&Metodo di risoluzione:"), m_methodBox), 14, 21, 92, 8);
    layout.add(*m_methodBox, 114, 19, 81, 0);
    layout.apply();
}

void ImpDialog::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimized window is restored.
    // Filling the controls then would overwrite what the user has entered but not yet confirmed.
    if (!event->spontaneous()) exchangeData(false);
    QDialog::showEvent(event);
}

void ImpDialog::accept() {
    // On a refused value the base accept isn't called, so the dialog stays open with the entries
    // as they are.
    if (exchangeData(true)) QDialog::accept();
}

bool ImpDialog::exchangeData(bool saveAndValidate) {
    if (!saveAndValidate) {
        // An index of -1 leaves a list without a selection, and currentIndex gives the same -1
        // back when the values are read.
        m_algorithmBox->setCurrentIndex(m_algorithm);
        m_valueHeuristicBox->setCurrentIndex(m_valueHeuristic);
        m_variableHeuristicBox->setCurrentIndex(m_variableHeuristic);
        // The group returns null for an id that none of its buttons has, which leads to the branch
        // that clears them both.
        if (QAbstractButton* chosen = m_solutionsGroup->button(m_solutionsChoice)) {
            chosen->setChecked(true);
        } else {
            // No button of the group is chosen; exclusivity must be lifted to clear a checked one.
            m_solutionsGroup->setExclusive(false);
            for (QAbstractButton* button : m_solutionsGroup->buttons()) button->setChecked(false);
            m_solutionsGroup->setExclusive(true);
        }
        m_solutionCountBox->setText(QString::number(m_solutionCount));
        m_methodBox->setCurrentIndex(m_method);
        return true;
    }
    m_algorithm = m_algorithmBox->currentIndex();
    m_valueHeuristic = m_valueHeuristicBox->currentIndex();
    m_variableHeuristic = m_variableHeuristicBox->currentIndex();
    m_solutionsChoice = m_solutionsGroup->checkedId();
    // A refusal here comes after four members have been taken, while m_solutionCount and m_method
    // keep their old values; the members form a consistent set only once this function has
    // returned true.
    if (!readSolutionCount()) return false;
    m_method = m_methodBox->currentIndex();
    return true;
}

// The box is checked even when "Tutte" is chosen, so it must hold a valid count in either case.
bool ImpDialog::readSolutionCount() {
    long long value = 0;
    QString problem;
    if (!parseInteger(m_solutionCountBox->text(), value)) {
        problem = strings::integerExpected();
    } else if (value < kMinSolutions || value > kMaxSolutions) {
        problem = strings::integerOutOfRange(kMinSolutions, kMaxSolutions);
    } else {
        // The range check has already bounded the value, so narrowing it loses nothing.
        m_solutionCount = static_cast<std::int32_t>(value);
        return true;
    }
    m_presenter.message(this, problem);
    m_solutionCountBox->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next key typed replaces the refused number.
    m_solutionCountBox->selectAll();
    return false;
}

// Each list shows one catalog table's rows in order, so a list position and a choice meet only
// through that table.
void ImpDialog::load(const SolveSettings& settings) {
    m_algorithm = indexOf(propagationAlgorithms(), settings.propagationIndex);
    m_variableHeuristic = indexOf(variableOrderings(), settings.variableHeuristicIndex);
    m_valueHeuristic = indexOf(valueOrderings(), settings.valueHeuristicIndex);
    // A count of -1 means all solutions. It becomes choice 0 with 1 in the number box, which OK
    // would otherwise refuse; a count of 12 becomes choice 1 with 12.
    m_solutionsChoice = settings.solutionCount != -1 ? 1 : 0;
    m_solutionCount = settings.solutionCount != -1 ? settings.solutionCount : 1;
    m_method = indexOf(searchMethods(), settings.methodIndex);
}

// Works on a copy of the settings, so fields that the dialog doesn't show come back unchanged.
SolveSettings ImpDialog::applied(SolveSettings settings) const {
    // An index that yields no choice, such as that of a list without a selection, leaves the
    // setting at its previous value.
    auto take = [](auto rows, std::int32_t index, auto& setting) { setting = choiceAt(rows, index).value_or(setting); };
    take(propagationAlgorithms(), m_algorithm, settings.propagationIndex);
    take(variableOrderings(), m_variableHeuristic, settings.variableHeuristicIndex);
    take(valueOrderings(), m_valueHeuristic, settings.valueHeuristicIndex);
    // Any choice but 0 takes the number, including the -1 that checkedId gives when neither button
    // is checked.
    settings.solutionCount = m_solutionsChoice != 0 ? m_solutionCount : -1;
    take(searchMethods(), m_method, settings.methodIndex);
    return settings;
}
