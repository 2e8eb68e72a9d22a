#include "app/compare/compare_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct Measure {
    QString title;        // the value axis' title
    double unit;          // what a bar's value is multiplied by to be drawn
    bool integral;        // counted, so a linear axis ticks at whole numbers
    int labelPrecision;   // significant digits of the values at the ends of the bars
    QString tickForm;     // printf form of the axis' labels
};

// A fresh chart of one measure; its value axis logarithmic when the values span orders of magnitude.
std::unique_ptr<QChart> makeChart(const Measure& measure, const std::vector<ChartBar>& bars, double ChartBar::*field) {
    auto chart = std::make_unique<QChart>();
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 12, 4));
    // Numbers as the table gives them: a decimal comma, grouped thousands.
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);

    if (bars.empty()) return chart;  // a blank panel until the first run ends
    std::vector<double> values;
    for (const ChartBar& bar : bars) values.push_back(bar.*field * measure.unit);
    const bool logarithmic = wantsLogarithmicScale(values);

    // The first bar at the top: a horizontal chart draws its first category at the bottom.
    auto* set = new QBarSet(measure.title);
    set->setLabelColor(Qt::black);
    QStringList categories;
    // The ends of a logarithmic scale: powers of its base around the values, a tick at every
    // tenfold, or at every hundredfold where more than five tenfolds would crowd the labels.
    double base = 10, lowest = 0, highest = 0;
    if (logarithmic) {
        double smallest = 0, largest = 0;
        for (double value : values) {
            if (value > 0 && (smallest == 0 || value < smallest)) smallest = value;
            largest = std::max(largest, value);
        }
        if (std::ceil(std::log10(largest)) - std::floor(std::log10(smallest)) > 5) base = 100;
        lowest = std::pow(base, std::floor(std::log(smallest) / std::log(base)));
        highest = std::pow(base, std::ceil(std::log(largest) / std::log(base)));
    }
    // A zero has no place on a logarithmic scale: it is drawn as an empty bar at the lower end,
    // where the label at the bar's end would read that end's value; the values then go with the
    // names instead.
    const bool zeroOnLogarithmic = logarithmic && std::find(values.begin(), values.end(), 0.0) != values.end();
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        const double value = (*bar).*field * measure.unit;
        *set << (logarithmic ? std::max(value, lowest) : value);
        categories << (zeroOnLogarithmic ? bar->label + QStringLiteral(": ") + chart->locale().toString(value, 'g', measure.labelPrecision)
                                         : bar->label);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.6);
    series->setLabelsVisible(!zeroOnLogarithmic);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(measure.labelPrecision);
    chart->addSeries(series);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, Qt::AlignLeft);
    series->attachAxis(categoryAxis);

    QAbstractAxis* valueAxis = nullptr;
    if (logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(base);
        // A hair beyond the powers, so that rounding keeps their ticks inside the range.
        axis->setRange(lowest * (1 - 1e-9), highest * (1 + 1e-9));
        axis->setLabelFormat(measure.tickForm);
        // Minor ticks stand evenly between two major ones, which reads well only within a tenfold.
        axis->setMinorTickCount(base == 10 ? -1 : 0);
        axis->setTitleText(measure.title + QStringLiteral(" (scala logaritmica)"));
        valueAxis = axis;
    } else {
        const double largest = *std::max_element(values.begin(), values.end());
        auto* axis = new QValueAxis;
        axis->setRange(0, largest > 0 ? largest : 1);
        axis->applyNiceNumbers();
        if (measure.integral && largest < 10) {
            // A few nodes: a tick at each, not at halves.
            axis->setRange(0, std::max(1.0, std::ceil(largest)));
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(0);
            axis->setTickInterval(1);
        }
        axis->setLabelFormat(measure.tickForm);
        axis->setTitleText(measure.title);
        valueAxis = axis;
    }
    chart->addAxis(valueAxis, Qt::AlignBottom);
    series->attachAxis(valueAxis);
    return chart;
}

void replaceChart(QChartView& view, std::unique_ptr<QChart> chart) {
    // The view owns the chart it shows and gives up the one it showed.
    std::unique_ptr<QChart> previous(view.chart());
    view.setChart(chart.release());
}

}  // namespace

bool wantsLogarithmicScale(const std::vector<double>& values) {
    double smallest = 0, largest = 0;
    for (const double value : values) {
        if (value <= 0) continue;
        if (smallest == 0 || value < smallest) smallest = value;
        largest = std::max(largest, value);
    }
    return smallest > 0 && largest >= kLogarithmicRatio * smallest;
}

CompareChart::CompareChart(QWidget* parent)
    : QWidget(parent), m_nodesView(new QChartView(this)), m_timeView(new QChartView(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QChartView* view : {m_nodesView, m_timeView}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(320, 220);
        layout->addWidget(view);
    }
    setBars({});
}

void CompareChart::setBars(const std::vector<ChartBar>& bars) {
    // The axes' forms carry their precision: localised labels without one come out empty.
    replaceChart(*m_nodesView, makeChart({QStringLiteral("Nodi"), 1, true, 20, QStringLiteral("%.10g")}, bars,
                                         &ChartBar::nodes));
    // Seconds, the table's unit.
    replaceChart(*m_timeView, makeChart({QStringLiteral("Tempo di ricerca (s)"), 1, false, 6, QStringLiteral("%.6g")},
                                        bars, &ChartBar::seconds));
}

QChart* CompareChart::nodesChart() const { return m_nodesView->chart(); }
QChart* CompareChart::timeChart() const { return m_timeView->chart(); }
