#pragma once
// The solutions dialog's list of solutions: every row the same height, so that millions of
// rows are laid out at once; Ctrl+C (or the context menu) copies the selected rows, one
// solution a line. Copying many rows shows its progress and can be cancelled.

#include <QListView>
#include <string>

class SolutionListModel;

class SolutionListView final : public QListView {
    Q_OBJECT
public:
    explicit SolutionListView(QWidget* parent = nullptr);

    void setSolutionModel(SolutionListModel* model);
    // Copies the selected rows to the clipboard; false when cancelled, the clipboard untouched.
    bool copySelection();
    // How long a copy runs before its progress shows.
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

    // The rows copied in one step between looks at the progress window.
    static constexpr int kCopyStep = 20000;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SolutionListModel* m_model = nullptr;
    int m_progressDelay = 500;
};
