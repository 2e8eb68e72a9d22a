#include "app/documents/save_all_prompt.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <set>

#include "app/common/presenter.h"
#include "app/common/strings.h"
#include "app/documents/child_frame.h"
#include "app/documents/tavi_doc.h"

namespace save_all_prompt {
namespace {

// Names beyond these are counted, so that the question still fits the screen.
constexpr qsizetype kNamesListed = 15;

QString question(const std::vector<CChildFrame*>& modified) {
    QStringList names;
    for (const CChildFrame* frame : modified) {
        if (names.size() == kNamesListed) break;
        names << QStringLiteral("    ") + frame->GetDocument().title();
    }
    const auto more = static_cast<qsizetype>(modified.size()) - names.size();
    if (more == 1) names << QStringLiteral("    e un altro documento");
    if (more > 1) names << QStringLiteral("    e altri %1 documenti").arg(more);
    return QStringLiteral("Ci sono modifiche non salvate in %1 documenti:\n\n%2\n\nSalvarle prima di uscire?")
        .arg(modified.size())
        .arg(names.join(u'\n'));
}

}  // namespace

bool saveBeforeEnding(Presenter& presenter, QWidget* parent, const std::vector<CChildFrame*>& frames) {
    std::vector<CChildFrame*> modified;
    std::set<const CTaviDoc*> seen;
    for (CChildFrame* frame : frames) {
        if (seen.insert(&frame->GetDocument()).second && frame->GetDocument().isModified()) modified.push_back(frame);
    }
    if (modified.empty()) return true;
    if (modified.size() == 1) return modified.front()->saveModified();

    QMessageBox box(QMessageBox::Question, strings::appTitle(), question(modified), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("save-all"));
    QPushButton* saveAll = box.addButton(kSaveAll, QMessageBox::AcceptRole);
    QPushButton* discardAll = box.addButton(kDiscardAll, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(kCancel, QMessageBox::RejectRole);
    box.setDefaultButton(saveAll);
    box.setEscapeButton(cancel);
    presenter.exec(box);
    if (box.clickedButton() == discardAll) return true;
    if (box.clickedButton() != saveAll) return false;
    // Saved one by one: an untitled one asks for its name, and the first that is not saved
    // keeps the program open with the rest of the edits.
    for (CChildFrame* frame : modified) {
        if (!frame->save()) return false;
    }
    return true;
}

}  // namespace save_all_prompt
