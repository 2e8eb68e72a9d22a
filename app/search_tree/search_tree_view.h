#pragma once
// The drawing of one recorded search tree: top-down, edges labelled x=v, nodes coloured by
// outcome with a legend, collapsed subtrees as triangles that tell what they hold and open on
// a click. Zoom with the wheel or + and -, pan by dragging or with the arrow keys, 0 fits the
// tree to the window; Ctrl and the arrow keys walk from node to node, Enter opens or closes. Only what is in sight is drawn, and a subtree too narrow to see is drawn
// as one wedge, so a tree of hundreds of thousands of nodes costs what is visible.

#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "app/search_tree/search_tree_layout.h"
#include "search/search_tree.h"

class QFontMetricsF;
class QPainter;

class SearchTreeView : public QWidget {
    Q_OBJECT
public:
    // Pixels of a leaf slot and of a level at scale 1.
    static constexpr double kSlot = 48;
    static constexpr double kLevel = 64;
    // A tree up to this size shows whole; a larger one opens as far as the window is wide.
    static constexpr std::size_t kShownWhole = 250;
    // The pixels a slot should have at least when a large tree is first shown.
    static constexpr double kOverviewSlot = 24;

    explicit SearchTreeView(std::shared_ptr<const SearchTree> tree, QWidget* parent = nullptr);

    const SearchTree& tree() const { return *tree_; }
    const SearchTreeLayout& layout() const { return layout_; }
    // The note drawn over a tree whose recording ended before the search did; empty if none.
    QString note() const;

    // ---- Stepping through the search ----
    // The whole tree, large subtrees collapsed, fitted to the window.
    void showAll();
    // Only the root: the search before its first node.
    void restart();
    // Reveals the next node, keeps it in sight and selects it; false when all are revealed.
    bool step();
    bool atEnd() const { return layout_.revealed() >= tree_->size(); }
    std::uint32_t revealed() const { return layout_.revealed(); }

    // ---- Viewing ----
    void fitToWindow();
    void zoomAt(double factor, QPointF pixel);
    void panBy(QPointF pixels);
    double scale() const { return scale_; }
    // The centre of a shown node, in the widget's pixels.
    QPointF pixelOf(std::uint32_t node) const;
    // Pans the least that brings node into sight.
    void ensureVisible(std::uint32_t node);

    // ---- Nodes ----
    // The shown node drawn at pixel (its disc or its triangle); kNoTreeNode for none.
    std::uint32_t nodeAt(QPointF pixel) const;
    // kNoTreeNode: no selection.
    void select(std::uint32_t node);
    std::uint32_t selected() const { return selected_; }
    // Opens a collapsed subtree as far as the window is wide, or collapses an open one, keeping
    // the node where it stands.
    void setCollapsed(std::uint32_t node, bool collapsed);
    // Opens every subtree: the whole tree drawn, what is too small as wedges.
    void expandAll();

    // ---- Drawing ----
    // Draws the view as it stands into area (the widget's own rectangle).
    void render(QPainter& painter, const QRectF& area) const;
    // The picture of what the view shows, for an export: the part of the tree in sight cut
    // tightly round it, heading above and legend below, without the selection or the hints
    // that are there for the mouse. Its size, then its drawing with its top left corner at at.
    QSizeF pictureSize(const QString& heading) const;
    void paintPicture(QPainter& painter, QPointF at, const QString& heading) const;
    // Write the picture (no heading); on failure reason says why.
    bool exportPng(const QString& path, QString* reason) const;
    bool exportSvg(const QString& path, const QString& title, QString* reason) const;

signals:
    void nodeSelected(std::uint32_t node);
    void activated();  // the user has turned to this view

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    double px(double slot) const { return slot * kSlot * scale_ + offset_.x(); }
    double levelPixels() const { return kLevel * scale_ * stretch_; }
    double py(std::uint32_t depth) const { return (depth + 0.5) * levelPixels() + offset_.y(); }
    double radius() const;
    // How many slots across a subtree may open to at once.
    double overviewSlots() const;
    void relayout();
    // The node a Ctrl+arrow key leads to from node (the root from none), node itself at an edge.
    std::uint32_t neighbour(std::uint32_t node, int key) const;
    void drawTree(QPainter& painter, const QRectF& area) const;
    // The part of the drawing in sight that holds the tree, edge labels and counts included.
    QRectF treeBounds() const;
    void drawNode(QPainter& painter, std::uint32_t node, QPointF at, double r) const;
    void drawTriangle(QPainter& painter, std::uint32_t node, QPointF at, double r) const;
    void drawOverlays(QPainter& painter, const QRectF& area) const;
    QSizeF legendSize(const QFontMetricsF& metrics) const;
    void drawLegend(QPainter& painter, QPointF corner) const;

    std::shared_ptr<const SearchTree> tree_;
    SearchTreeLayout layout_;
    double scale_ = 1;
    double stretch_ = 1;  // levels drawn further apart where the fitted tree leaves height unused
    QPointF offset_;
    bool followsSize_ = true;  // fitted, and fitted again as the window changes size, until moved
    std::uint32_t selected_ = kNoTreeNode;
    QPointF pressAt_;
    QPointF dragFrom_;
    bool pressed_ = false;
    bool dragging_ = false;
    mutable bool picture_ = false;  // drawing an export: no selection, no hints for the mouse
};
