#pragma once
// Dialog 133, "Soluzioni": what a solve run found. The solve command fills the three members;
// they reach the controls when the dialog is shown.

#include <QDialog>
#include <QString>
#include <cstdint>

class QLineEdit;
class QPlainTextEdit;

class SolDialog : public QDialog {
    Q_OBJECT
public:
    explicit SolDialog(QWidget* parent = nullptr);

    QString m_solutions;        // edit box 1005: one solution a line, each ended by "\r\n"
    double m_seconds = 0;       // edit box 1006, shown as "%.15g"
    std::int32_t m_count = 0;   // edit box 1007

    // The seconds as the dialog writes them.
    static QString formatSeconds(double seconds);

    // A line longer than this is shown in pieces of at most kPieceLength, wrapped to the box.
    static constexpr qsizetype kLongLine = 10000;
    static constexpr qsizetype kPieceLength = 2000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_solutionsBox;
    QLineEdit* m_secondsBox;
    QLineEdit* m_countBox;
};
