#pragma once
// The drawing of a constraint graph: the wheel zooms about the pointer, dragging pans, and the
// window's commands zoom, fit the whole graph, and export it as PNG or SVG.

#include <QGraphicsView>
#include <QString>

class GraphScene;

class GraphView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphView(QWidget* parent = nullptr);

    void setGraph(GraphScene* scene);
    GraphScene* graph() const;
    void zoomBy(double factor);
    void fitToWindow();
    double zoom() const { return transform().m11(); }

    // Writes the whole graph, not only what is in sight; on failure reason says why.
    bool writePicture(const QString& path, bool svg, const QString& title, QString* reason) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_followsSize = true;  // fitted, and fitted again as the window changes size, until zoomed
};
