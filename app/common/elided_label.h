#pragma once
// A one-line label that gives way: it asks for no width of its own, shows as much of its text as
// its place holds, cut with an ellipsis, and keeps the whole text for text() and whoever sets the
// tooltip. For the status bar's texts, so that a long one never pushes its neighbours out.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text is cut short where it stands now.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
