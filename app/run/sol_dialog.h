#pragma once
// Dialog 133, "Soluzioni": what a solve run found. The solve command fills the three members;
// they reach the controls when the dialog is shown. It opens at the template's size and can be
// made larger, the solutions growing with it. The solutions stay in their compact table: the
// list builds a line's text only to draw or copy it.

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

#include "search/solution_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SolutionListModel;
class SolutionListView;

class SolDialog : public QDialog {
    Q_OBJECT
public:
    explicit SolDialog(QWidget* parent = nullptr);

    SolutionTable m_solutions;  // list 1005: one solution a line
    double m_seconds = 0;       // edit box 1006, shown as "%.15g"
    std::int32_t m_count = 0;   // edit box 1007
    // Lines under the solutions, each shown only when set: that the search was interrupted,
    // and the search's counts.
    QString m_note;
    QString m_statistics;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The dialog's size and the places of the controls that move, as it opens.
    struct Layout {
        QSize size;
        QRect solutions, ok, seconds, count;
    };
    // Makes room under the solutions for the lines that are set.
    void showDetails();
    void placeControls();  // for the size it has now

    Layout m_opened;
    QPushButton* m_okButton;
    SolutionListModel* m_solutionList;
    SolutionListView* m_solutionsBox;
    QLineEdit* m_secondsBox;
    QLineEdit* m_countBox;
    QLabel* m_details;
    int m_detailsHeight = 0;  // the room the details take, with the gap above them
};
