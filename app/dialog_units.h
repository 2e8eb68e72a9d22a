#pragma once
// Dialog templates place controls in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its height down. This converts them to pixels.

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;

    // Places the widget at a template rectangle; height is raised to what the widget needs
    // to show its text, since the template's font is not the one on screen.
    void place(QWidget& widget, int x, int y, int width, int height) const;

private:
    int m_baseX;  // average character width in pixels
    int m_baseY;  // character height in pixels
};
