#pragma once
// The window "Confronto degli algoritmi": the problem of a document solved by every method,
// a row of the table for each run as it ends, a chart of their nodes and times under it, and
// a plain warning should the methods disagree on the solutions. It stays open beside the
// documents and compares again on whichever document is active.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "commands/compare_command.h"
#include "commands/comparison_table.h"

class CompareChart;
class ComparisonWorker;
class Presenter;
class QLabel;
class QPushButton;
class QDoubleSpinBox;
class QTableWidget;
class QTimer;

class CompareWindow : public QWidget {
    Q_OBJECT
public:
    CompareWindow(Presenter& presenter, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // Compares the text of the document with that title, with the heuristics and the count of
    // the settings; a comparison still running is abandoned. A reading error is shown once,
    // and then nothing runs and the table stays as it was; its place is returned, for the
    // editor to show.
    std::optional<TextPlace> compare(const QString& documentTitle, const std::string& text,
                                     const SolveSettings& settings);
    bool isRunning() const;

    // The table's rows as text, titles first, the numbers in the plain form of the copy and the
    // CSV file; a run going on has no counts in it yet, a stopped one those it reached.
    TextTable shownTable() const;
    QDoubleSpinBox* timeLimitBox() const { return m_timeLimit; }

    QTableWidget* table() const { return m_table; }
    CompareChart* chart() const { return m_chart; }
    QLabel* warning() const { return m_warning; }

signals:
    // The user asked to compare again, on the document active now.
    void compareRequested();

public slots:
    void stop();       // "Interrompi"
    void copyTable();  // "Copia": tab-separated text on the clipboard
    void saveTable();  // "Salva…": a CSV file

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class RowState { Waiting, Running, Ended, Skipped };
    enum class Form { Shown, Plain };  // the table's numbers as read here, or as copied and saved
    struct Row {
        ComparedStrategy strategy;
        RowState state = RowState::Waiting;
        std::optional<ComparisonRow> result;
    };

    void onRunStarted(int index);
    void onRunEnded(int index, const ComparisonRow& row);
    void onFinished(const ComparisonOutcome& outcome);
    void onFailed(const QString& reason);
    void showLiveCounts();
    void showRow(int index);
    void updateChart();
    void updateButtons();
    void fitTableHeight();  // every row in view, and the sideways scroll bar when there is one
    std::vector<QString> rowCells(const Row& row, Form form) const;

    Presenter& m_presenter;
    ComparisonWorker* m_worker;
    QLabel* m_subject;
    QTableWidget* m_table;
    CompareChart* m_chart;
    QLabel* m_warning;
    QPushButton* m_compareButton;
    QPushButton* m_stopButton;
    QPushButton* m_copyButton;
    QPushButton* m_saveButton;
    QDoubleSpinBox* m_timeLimit;
    QTimer* m_liveTimer;
    std::vector<Row> m_rows;
    int m_running = -1;  // the row being searched, or -1
    QString m_documentTitle;
};
