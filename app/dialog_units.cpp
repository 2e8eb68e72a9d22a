/*
 * Derives two base sizes from a font once, then scales every dialog-unit coordinate by them, x by
 * a quarter and y by an eighth.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace {

// Rounded a * b / c, as dialog-unit conversion has always rounded.
int scale(int a, int b, int c) { return static_cast<int>((static_cast<long long>(a) * b * 2 + c) / (2 * c)); }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters divided by 26 give twice the average width, which is then halved with
    // rounding: 338 pixels give 13, and (13 + 1) / 2 is 7.
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::x(int units) const { return scale(units, m_baseX, 4); }
int DialogUnits::y(int units) const { return scale(units, m_baseY, 8); }

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    // Width is rounded apart from left, so the right edge may differ from x(left + width): with a
    // base of 6, x(1) + x(1) is 4 but x(2) is 3.
    return QRect(x(left), y(top), x(width), y(height));
}

QSize DialogUnits::size(int width, int height) const { return QSize(x(width), y(height)); }

void DialogUnits::place(QWidget& widget, int left, int top, int width, int height) const {
    QRect area = rect(left, top, width, height);
    area.setHeight(std::max(area.height(), widget.minimumSizeHint().height()));
    widget.setGeometry(area);
}
