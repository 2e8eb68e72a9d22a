/*
 * Drives a non-modal search and replace window over whichever editor m_target returns at the
 * moment of an action; the editor is asked for afresh each time and not stored, so it may change
 * or be null between clicks. The input widgets hold the search settings, which options() reads for
 * each search. findNext, replaceOne and replaceEvery share one path: give up when there is no
 * editor or no search text, hand over to the matching free function, then write the outcome in
 * m_note. Finding and replacing use the same window, and showFor decides which widgets are
 * visible.
 */
#include "app/editor/find_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/dialog_frame.h"
#include "app/common/strings.h"

FindDialog::FindDialog(std::function<QPlainTextEdit*()> target, QWidget* parent)
    : QDialog(parent, kDialogFrame), m_target(std::move(target)), m_find(new QLineEdit(this)),
      m_replaceLabel(new QLabel(QStringLiteral("Sostituisci &con:"), this)), m_replace(new QLineEdit(this)),
      m_matchCase(new QCheckBox(QStringLiteral("&Maiuscole/minuscole"), this)),
      m_wholeWords(new QCheckBox(QStringLiteral("Solo parole &intere"), this)),
      m_findButton(new QPushButton(QStringLiteral("&Trova successivo"), this)),
      m_replaceButton(new QPushButton(QStringLiteral("&Sostituisci"), this)),
      m_replaceAllButton(new QPushButton(QStringLiteral("Sostituisci t&utto"), this)), m_note(new QLabel(this)) {
    setObjectName(QStringLiteral("find"));
    setModal(false);

    auto* fields = new QFormLayout;
    auto* findLabel = new QLabel(QStringLiteral("T&rova:"), this);
    // The & in a label's text makes a shortcut that moves to its buddy, and addRow sets no buddy
    // for a label widget passed in ready-made.
    findLabel->setBuddy(m_find);
    m_replaceLabel->setBuddy(m_replace);
    fields->addRow(findLabel, m_find);
    fields->addRow(m_replaceLabel, m_replace);
    fields->addRow(m_matchCase);
    fields->addRow(m_wholeWords);

    auto* buttons = new QVBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* button : {m_findButton, m_replaceButton, m_replaceAllButton, close}) buttons->addWidget(button);
    buttons->addStretch();
    m_findButton->setDefault(true);

    auto* columns = new QHBoxLayout;
    columns->addLayout(fields, 1);
    columns->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(m_note);

    connect(m_findButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindDialog::replaceOne);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindDialog::replaceEvery);
    // Hiding keeps the window and what was typed in it for the next showing.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_find, &QLineEdit::textChanged, this, &FindDialog::updateButtons);
    // No textChanged has come yet for the field that starts empty, so the buttons are disabled by
    // hand.
    updateButtons();
}

void FindDialog::showFind() { showFor(false); }
void FindDialog::showReplace() { showFor(true); }

void FindDialog::showFor(bool replacing) {
    setWindowTitle(replacing ? QStringLiteral("Sostituisci") : QStringLiteral("Trova"));
    m_replaceLabel->setVisible(replacing);
    m_replace->setVisible(replacing);
    m_replaceButton->setVisible(replacing);
    m_replaceAllButton->setVisible(replacing);
    // A selection within one line is what the user most likely wants to find.
    if (QPlainTextEdit* editor = m_target()) {
        const QString selected = editor->textCursor().selectedText();
        // selectedText gives a line end as U+2029, not as a newline, hence the character tested;
        // otherwise the earlier search text stays.
        if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) m_find->setText(selected);
    }
    m_note->clear();
    adjustSize();
    show();
    // show() does nothing for a window already visible, so it is brought to the front and
    // activated separately.
    raise();
    activateWindow();
    m_find->setFocus();
    m_find->selectAll();
}

SearchOptions FindDialog::options() const {
    return SearchOptions{m_find->text(), m_matchCase->isChecked(), m_wholeWords->isChecked()};
}

bool FindDialog::hasSearchText() const { return !m_find->text().isEmpty(); }

QString FindDialog::note() const { return m_note->text(); }

bool FindDialog::findNext() {
    QPlainTextEdit* editor = m_target();
    if (!editor || !hasSearchText()) return false;
    // The :: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    const bool found = ::findNext(*editor, options());
    m_note->setText(found ? QString() : strings::notFound(m_find->text()));
    return found;
}

void FindDialog::replaceOne() {
    QPlainTextEdit* editor = m_target();
    if (!editor || !hasSearchText()) return;
    const bool found = ::replaceNext(*editor, options(), m_replace->text());
    m_note->setText(found ? QString() : strings::notFound(m_find->text()));
}

void FindDialog::replaceEvery() {
    QPlainTextEdit* editor = m_target();
    if (!editor || !hasSearchText()) return;
    const int count = ::replaceAll(*editor, options(), m_replace->text());
    m_note->setText(count == 0 ? strings::notFound(m_find->text()) : strings::replaced(count));
}

// Hidden buttons are updated too, so the replace buttons are right when showReplace brings them
// up.
void FindDialog::updateButtons() {
    for (QPushButton* button : {m_findButton, m_replaceButton, m_replaceAllButton}) button->setEnabled(hasSearchText());
}
