#pragma once
// Dialog 100, "Informazioni su Tavi": the application icon, the name and the version.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
