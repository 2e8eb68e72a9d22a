#pragma once
// Dialog 133, "Soluzioni": what a solve run found. The solve command fills the three members;
// they reach the controls when the dialog is shown. It opens at the template's size and can be
// made larger, the solutions growing with it.

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class SolDialog : public QDialog {
    Q_OBJECT
public:
    explicit SolDialog(QWidget* parent = nullptr);

    QString m_solutions;        // edit box 1005: one solution a line, each ended by "\r\n"
    double m_seconds = 0;       // edit box 1006, shown as "%.15g"
    std::int32_t m_count = 0;   // edit box 1007

    // The seconds as the dialog writes them.
    static QString formatSeconds(double seconds);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The dialog's size and the places of the controls that move, as it opens.
    struct Layout {
        QSize size;
        QRect solutions, ok, seconds, count;
    };

    Layout m_opened;
    QPushButton* m_okButton;
    QPlainTextEdit* m_solutionsBox;
    QLineEdit* m_secondsBox;
    QLineEdit* m_countBox;
};
