#include "app/graph/graph_view.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/graph/graph_scene.h"

namespace {

constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 8;
// A PNG larger than this many pixels a side would take gigabytes: it is drawn smaller.
constexpr double kLargestPicture = 12000;

}  // namespace

GraphView::GraphView(QWidget* parent) : QGraphicsView(parent) {
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setMinimumSize(240, 200);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(Qt::white);
}

void GraphView::setGraph(GraphScene* scene) {
    setScene(scene);
    // Room around the drawing, so that it can be dragged anywhere in the window, also when it
    // fits; the scroll bars of so wide a space would say nothing.
    const QRectF bounds = scene->drawingBounds();
    const double margin = 4 * std::max(bounds.width(), bounds.height()) + 4000;
    setSceneRect(bounds.adjusted(-margin, -margin, margin, margin));
    fitToWindow();
}

GraphScene* GraphView::graph() const { return static_cast<GraphScene*>(scene()); }

void GraphView::zoomBy(double factor) {
    m_followsSize = false;
    const double next = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    scale(next / zoom(), next / zoom());
    setTransformationAnchor(anchor);
}

void GraphView::fitToWindow() {
    m_followsSize = true;
    if (!scene()) return;
    const QRectF bounds = graph()->drawingBounds();
    fitInView(bounds, Qt::KeepAspectRatio);
    // A small graph is not blown up past its natural size.
    if (zoom() > 1.5) {
        resetTransform();
        scale(1.5, 1.5);
        centerOn(bounds.center());
    }
}

void GraphView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    m_followsSize = false;
    const double factor = std::pow(1.2, steps);
    const double next = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    scale(next / zoom(), next / zoom());  // about the pointer: the anchor is under the mouse
    event->accept();
}

void GraphView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    if (m_followsSize) fitToWindow();
}

bool GraphView::writePicture(const QString& path, bool svg, const QString& title, QString* reason) const {
    if (!scene()) return false;
    const QRectF bounds = graph()->drawingBounds();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    bool drawn = true;
    graph()->setTextCached(false);
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(bounds.size().toSize());
        generator.setViewBox(QRectF(QPointF(0, 0), bounds.size()));
        generator.setTitle(title);
        QPainter painter(&generator);
        drawn = painter.isActive();
        if (drawn) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            scene()->render(&painter, QRectF(QPointF(0, 0), bounds.size()), bounds);
        }
    } else {
        // Twice the scene's size where it stays within reason, so that it is sharp in print.
        const double factor = std::min(2.0, kLargestPicture / std::max(bounds.width(), bounds.height()));
        const QSize size = (bounds.size() * factor).toSize().expandedTo(QSize(1, 1));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), bounds);
        }
        drawn = image.save(&file, "PNG");
    }
    graph()->setTextCached(true);
    if (!drawn || !file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}
