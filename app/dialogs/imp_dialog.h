#pragma once
// Dialog 130, "Impostazioni - Tavi": how the solve command searches. The six members are
// exchanged with the controls when the dialog is shown and again when OK is pressed; OK is
// refused, with the focus back on the number box, until that box holds 1 to 9999.

#include <QDialog>
#include <cstdint>

#include "commands/solve_settings.h"

class Presenter;
class QButtonGroup;
class QComboBox;
class QLineEdit;

class ImpDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImpDialog(Presenter& presenter, QWidget* parent = nullptr);

    // Exchanged with the controls, in this order.
    std::int32_t m_algorithm = 0;          // combo box 1000
    std::int32_t m_valueHeuristic = 0;     // combo box 1002
    std::int32_t m_variableHeuristic = 0;  // combo box 1001
    std::int32_t m_solutionsChoice = 0;    // radio group 1003-1004: 0 "Tutte", 1 "Numero"
    std::int32_t m_solutionCount = 0;      // edit box 1005
    std::int32_t m_method = -1;            // combo box 1010

    static constexpr std::int32_t kMinSolutions = 1;
    static constexpr std::int32_t kMaxSolutions = 9999;

    // The members as the settings give them, and the settings as the members give them (a list
    // left without a selection keeps the setting it had).
    void load(const SolveSettings& settings);
    SolveSettings applied(SolveSettings settings) const;

    // OK: takes the controls' values and closes only when they are valid.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Members to controls (false) or controls to members with validation (true).
    bool exchangeData(bool saveAndValidate);
    // Reads the number box; reports and refocuses it when it is not a valid count.
    bool readSolutionCount();

    Presenter& m_presenter;
    QComboBox* m_algorithmBox;
    QComboBox* m_variableHeuristicBox;
    QComboBox* m_valueHeuristicBox;
    QButtonGroup* m_solutionsGroup;
    QLineEdit* m_solutionCountBox;
    QComboBox* m_methodBox;
};
