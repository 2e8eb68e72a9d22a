#pragma once
// The constraint graph drawn: a box per variable with its name, its domain and the constraints
// over it alone; a line per constraint over two variables, labelled with the constraint as
// written (parallel constraints bend apart); a small disc per constraint over more, with its
// text beside it. Every constraint also tells its text on hover. The step view marks on it the
// revision under way: the constraint's lines and the variable's box, and the values it removes.

#include <QGraphicsScene>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/graph/constraint_graph.h"
#include "app/graph/graph_layout.h"
#include "model/compound_domain.h"

class CSP;
class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;

class GraphScene : public QGraphicsScene {
    Q_OBJECT
public:
    // Above this many constraints over two variables their labels would hide the graph: they
    // show on hover alone.
    static constexpr std::size_t kLabelledEdges = 20;

    GraphScene(const CSP& problem, ConstraintGraph graph, QObject* parent = nullptr);

    const ConstraintGraph& graph() const { return m_graph; }
    // The nodes' sizes and the edges, for the layout.
    LayoutRequest layoutRequest() const;
    // Moves the nodes to their places and draws the edges between them.
    void place(const GraphPlacement& placement);

    // Shows variable's domain, with struck (a part of it) struck through.
    void setDomain(std::uint32_t variable, const CompoundDomain& domain, const std::vector<Interval>& struck = {});
    // Marks the revision of variable against the constraints (either may be absent); emptied
    // marks the variable's box as the domain that became empty.
    void mark(const std::vector<std::uint32_t>& constraints, std::optional<std::uint32_t> variable, bool emptied = false);
    // Constraints whose lines are drawn as waiting in the queue.
    void markQueued(const std::vector<std::uint32_t>& constraints);

    // What a node shows, as plain text (name, domain, constraints over it alone); for tests and tips.
    QString nodeText(std::uint32_t node) const;
    // Whether the constraint's lines, and the variable's box, are marked now.
    bool isMarked(std::uint32_t constraint) const;
    bool isVariableMarked(std::uint32_t variable) const;
    bool isEmptiedMarked(std::uint32_t variable) const { return m_emptied && isVariableMarked(variable); }
    // The domain a variable's box shows, as rich text (struck values in <s>).
    QString nodeHtml(std::uint32_t variable) const { return m_nodes[variable].domain; }
    QString constraintText(std::uint32_t constraint) const { return m_constraintTexts[constraint]; }
    QRectF drawingBounds() const;
    // The boxes' texts drawn from pictures of them (on screen), or as text (in an export, so
    // that an SVG holds text, not pictures).
    void setTextCached(bool cached);

private:
    struct NodeItems {
        QGraphicsRectItem* box = nullptr;
        QGraphicsTextItem* text = nullptr;
        QString name;
        QString unary;  // the constraints over it alone, one a line
        QString domain;  // as last shown, rich text
    };
    struct EdgeItems {
        QGraphicsPathItem* line = nullptr;
        QGraphicsRectItem* label = nullptr;  // null when the labels would clutter
    };
    bool labelled() const;  // whether the lines between two variables carry their constraints
    bool ownLine(const GraphEdge& edge) const;  // between two variables
    void setNodeHtml(std::uint32_t node);
    void styleNode(std::uint32_t node);
    void styleEdges(std::uint32_t constraint);

    ConstraintGraph m_graph;
    std::vector<QString> m_constraintTexts;
    std::vector<NodeItems> m_nodes;
    std::vector<EdgeItems> m_edges;
    std::vector<std::uint32_t> m_markedConstraints;
    std::optional<std::uint32_t> m_markedVariable;
    bool m_emptied = false;
    std::vector<bool> m_queued;  // by constraint
};
