#pragma once
// Dialog templates place controls in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its height down. A DialogLayout collects a template's
// rectangles and converts them into pixels with the dialog's own font.

#include <QFont>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;

    // The same units, widened across by the factor.
    DialogUnits widened(double factor) const;

private:
    DialogUnits(double baseX, double baseY) : m_baseX(baseX), m_baseY(baseY) {}
    double m_baseX;  // average character width in pixels
    double m_baseY;  // character height in pixels
};

class DialogLayout {
public:
    // The dialog and its size in dialog units.
    DialogLayout(QWidget& dialog, int width, int height);

    // A control's template rectangle; height 0 takes the control's own height (a drop-down
    // list's template height is that of its open list).
    void add(QWidget& control, int x, int y, int width, int height);
    // A control of fixed pixel size (an icon) whose corner stands at x, y.
    void addFixed(QWidget& control, int x, int y, QSize pixels);

    // Places every control and fixes the dialog's size. The templates were drawn for a
    // narrower font than most on screen: where a text would not fit its rectangle, the whole
    // dialog is widened evenly so that it does, keeping every alignment of the template.
    void apply();

private:
    struct Item {
        QWidget* control;
        QRect units;   // the template rectangle
        QSize pixels;  // for a fixed-size control
    };

    // How much wider the units must be for the control's text to fit.
    double widening(const Item& item, const DialogUnits& units) const;

    QWidget& m_dialog;
    QSize m_size;
    std::vector<Item> m_items;
};
