/*
 * Shows the solution rows and copies the selected ones as text. The delegate gives all rows the
 * size of the model's widest one, which is what makes the uniform-size setting valid. A copy, from
 * the keyboard or the context menu, goes through copySelection: it turns the selection into
 * ordered ranges, has the model append their text in steps, and sets the clipboard at the very
 * end. setSolutionModel has to come first, since without a model copySelection does nothing.
 */
#include "app/run/solution_list_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressDialog>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/run/solution_list_model.h"

namespace {

// Every row takes the size of the widest: the list then never measures its rows one by one.
class WidestRowDelegate final : public QStyledItemDelegate {
public:
    WidestRowDelegate(const SolutionListModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem widest = option;
        initStyleOption(&widest, index);
        // The option is filled from the index for its font and style, then the text is swapped, so
        // the style measures the widest row whichever row was asked for.
        widest.text = m_model.widestRow();
        const QWidget* widget = widest.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), widget);
    }

private:
    // Held by reference: the model has to outlive this delegate.
    const SolutionListModel& m_model;
};

// The selected rows as ordered ranges that do not overlap.
std::vector<std::pair<int, int>> selectedRows(const QItemSelection& selection) {
    std::vector<std::pair<int, int>> rows;
    for (const QItemSelectionRange& range : selection) rows.emplace_back(range.top(), range.bottom());
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& range : rows) {
        // Adjacent ranges join as well as overlapping ones: 5-7, 0-2 and 3-4 sort to 0-2, 3-4, 5-7
        // and merge into 0-7. Without the merge, copySelection would take neighbouring pieces of
        // one line for separate lines.
        if (!merged.empty() && range.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

}  // namespace

SolutionListView::SolutionListView(QWidget* parent) : QListView(parent) {
    // The list measures one row and applies its size to the rest, which holds because the
    // delegate's answer does not depend on the row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
}

void SolutionListView::setSolutionModel(SolutionListModel* model) {
    m_model = model;
    setModel(model);
    setItemDelegate(new WidestRowDelegate(*model, this));
}

bool SolutionListView::event(QEvent* event) {
    // Copy and select-all are the list's own, even where a window's menu has the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            // Accepting the override makes Qt deliver the keys here as an ordinary key press
            // instead of firing a shortcut. keyPressEvent then handles the copy, and the base
            // class the select-all.
            event->accept();
            return true;
        }
    }
    return QListView::event(event);
}

void SolutionListView::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class, whose own copy covers just the current item.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void SolutionListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copia"), QKeySequence::Copy, this, [this] { copySelection(); });
    copy->setEnabled(selectionModel() && selectionModel()->hasSelection());
    menu.addAction(QStringLiteral("Seleziona &tutto"), QKeySequence::SelectAll, this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

bool SolutionListView::copySelection() {
    if (!m_model || !selectionModel()) return false;
    const std::vector<std::pair<int, int>> ranges = selectedRows(selectionModel()->selection());
    if (ranges.empty()) return false;
    long long total = 0;
    for (const auto& [first, last] : ranges) total += last - first + 1;

    // The maximum is one more than the steps can reach: 50000 rows give a maximum of 3 and values
    // 1, 2, 2. With closing and resetting off too, the window stays until the function returns.
    QProgressDialog progress(QStringLiteral("Copia delle soluzioni in corso..."), QStringLiteral("Annulla"), 0,
                             static_cast<int>(total / kCopyStep) + 1, this);
    progress.setWindowTitle(QStringLiteral("Soluzioni"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(m_progressDelay);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    std::string text;
    long long done = 0;
    bool lineOpen = false;  // the last row copied left its line unfinished
    for (const auto& [first, last] : ranges) {
        if (lineOpen) text += '\n';  // rows apart are lines apart
        for (int row = first; row <= last; row += kCopyStep) {
            const int end = std::min(last, row + kCopyStep - 1);
            m_model->appendCopy(text, row, end);
            done += end - row + 1;
            if (total > kCopyStep) {
                // For a window-modal dialog setValue also processes pending events, which is how a
                // click on Annulla gets noticed.
                progress.setValue(static_cast<int>(done / kCopyStep));
                if (progress.wasCanceled()) return false;
            }
        }
        // If the range stopped at a middle piece, appendCopy wrote no line end. The next range
        // adds it first; after the last range the text simply ends there.
        lineOpen = !m_model->endsLine(last);
    }
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}
