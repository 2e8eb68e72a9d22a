/*
 * Converts dialog templates from dialog units into pixel geometry. DialogUnits derives its two
 * base sizes from a font; DialogLayout gathers controls first, and apply then measures them all,
 * picks one common widening and places them. Texts, list entries and fonts must therefore be set
 * before apply. The layout keeps plain pointers to the controls and owns none of them.
 */
#include "app/common/dialog_units.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages the 52 letters with rounding, in whole numbers: a width of 390 gives 390 / 26 = 15,
    // then (15 + 1) / 2 = 8 for a true average of 7.5.
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::x(int units) const { return static_cast<int>(std::lround(units * m_baseX / 4)); }
int DialogUnits::y(int units) const { return static_cast<int>(std::lround(units * m_baseY / 8)); }

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    // Sizes are differences of rounded edges, so controls that touch in the template touch on
    // screen. With a base of 7, left 2 and width 1 run from pixel 4 to 5, whereas x(1) alone is 2
    // and would overlap the neighbour.
    return QRect(x(left), y(top), x(left + width) - x(left), y(top + height) - y(top));
}

QSize DialogUnits::size(int width, int height) const { return QSize(x(width), y(height)); }

DialogUnits DialogUnits::widened(double factor) const { return DialogUnits(m_baseX * factor, m_baseY); }

DialogLayout::DialogLayout(QWidget& dialog, int width, int height) : m_dialog(dialog), m_size(width, height) {}

void DialogLayout::add(QWidget& control, int x, int y, int width, int height) {
    m_items.push_back({&control, QRect(x, y, width, height), QSize()});
}

void DialogLayout::addFixed(QWidget& control, int x, int y, QSize pixels) {
    m_items.push_back({&control, QRect(x, y, 0, 0), pixels});
}

double DialogLayout::widening(const Item& item, const DialogUnits& units) const {
    const int available = units.x(item.units.x() + item.units.width()) - units.x(item.units.x());
    // A control without width cannot be made to fit by scaling, and would divide by zero below.
    if (available <= 0) return 1;
    const QFontMetrics metrics(item.control->font());
    int needed = 0;
    if (auto* label = qobject_cast<QLabel*>(item.control); label && label->pixmap().isNull()) {
        needed = metrics.horizontalAdvance(label->text());
    } else if (qobject_cast<QRadioButton*>(item.control) || qobject_cast<QCheckBox*>(item.control)) {
        needed = item.control->sizeHint().width();
    } else if (auto* button = qobject_cast<QPushButton*>(item.control)) {
        needed = metrics.horizontalAdvance(button->text()) + metrics.averageCharWidth() * 2;
    } else if (auto* list = qobject_cast<QComboBox*>(item.control)) {
        for (int index = 0; index < list->count(); ++index) {
            needed = std::max(needed, metrics.horizontalAdvance(list->itemText(index)));
        }
        needed += metrics.height() * 2;  // the frame and the arrow
    }
    // Needing 98 pixels where 80 are available gives 100 / 80 = 1.25; the result never drops below
    // 1.
    return std::max(1.0, double(needed + 2) / available);  // room for rounding to whole pixels
}

void DialogLayout::apply() {
    const DialogUnits base(m_dialog.font());
    double factor = 1;
    // The neediest control sets the factor for all; those of fixed pixel size have no say.
    for (const Item& item : m_items) {
        if (item.pixels.isEmpty()) factor = std::max(factor, widening(item, base));
    }
    const DialogUnits units = base.widened(factor);
    for (const Item& item : m_items) {
        if (!item.pixels.isEmpty()) {
            item.control->setGeometry(QRect(QPoint(units.x(item.units.x()), units.y(item.units.y())), item.pixels));
            continue;
        }
        QRect area = units.rect(item.units.x(), item.units.y(), item.units.width(), item.units.height());
        // Only widths are scaled, so a height too small for the control is raised here; a template
        // height of 0 is then replaced by the control's preferred one.
        area.setHeight(std::max(area.height(), item.control->minimumSizeHint().height()));
        if (item.units.height() == 0) area.setHeight(item.control->sizeHint().height());
        item.control->setGeometry(area);
    }
    m_dialog.setFixedSize(units.size(m_size.width(), m_size.height()));
}
