#pragma once
// The chart under the comparison's table: one horizontal bar a run for its nodes, and one for
// its search time, each on a scale that keeps small and large values readable.

#include <QString>
#include <QWidget>
#include <vector>

class QChart;
class QChartView;

// One run that ended with counts to show.
struct ChartBar {
    QString label;
    double nodes = 0;
    double seconds = 0;
};

// The largest value at least this many times the smallest positive one: a linear scale
// would shrink the small bars to nothing, so the scale is logarithmic.
inline constexpr double kLogarithmicRatio = 20;
bool wantsLogarithmicScale(const std::vector<double>& values);

class CompareChart : public QWidget {
    Q_OBJECT
public:
    explicit CompareChart(QWidget* parent = nullptr);

    // The bars, top to bottom in the order of the table's rows.
    void setBars(const std::vector<ChartBar>& bars);

    QChart* nodesChart() const;
    QChart* timeChart() const;

private:
    QChartView* m_nodesView;
    QChartView* m_timeView;
};
