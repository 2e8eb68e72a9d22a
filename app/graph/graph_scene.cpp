/*
 * Draws the constraint graph and recolours it as the marks change. The constructor makes and sizes
 * the boxes, layoutRequest() reports those sizes, and place() then moves the boxes and adds the
 * lines, so the three run in that order. Later calls change state first and restyle after:
 * setDomain() rewrites one box, while mark() and markQueued() store their lists and let
 * styleNode() and styleEdges() read them back. Variables' nodes are expected first in the graph,
 * as a variable's index is also used as its node's.
 */
#include "app/graph/graph_scene.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPen>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/graph/domain_text.h"
#include "model/csp.h"

namespace {

const QColor kBox(0xe8, 0xef, 0xfa);
const QColor kBoxBorder(0x4a, 0x78, 0xc2);
const QColor kHub(0xf4, 0xf4, 0xf4);
const QColor kHubBorder(0x80, 0x80, 0x80);
const QColor kEdge(0x90, 0x98, 0xa4);
const QColor kQueued(0x4a, 0x78, 0xc2);
const QColor kMarked(0xe6, 0x7e, 0x00);
const QColor kMarkedFill(0xff, 0xf3, 0xd6);
const QColor kEmptied(0xd6, 0x45, 0x41);
const QColor kEmptiedFill(0xfb, 0xde, 0xdd);
constexpr double kPadding = 6;
// Distance between the middles of neighbouring lines that join the same two nodes.
constexpr double kBend = 16;
// Font size of the captions; layoutRequest() measures with it and place() draws with it, so the
// reserved room fits.
constexpr double kLabelPoints = 7.5;  // points between two constraints over the same two variables

QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

GraphScene::GraphScene(const CSP& problem, ConstraintGraph graph, QObject* parent)
    : QGraphicsScene(parent), m_graph(std::move(graph)) {
    setBackgroundBrush(Qt::white);
    for (const auto& constraint : *problem.constraints) m_constraintTexts.push_back(latin1(constraint->toString()));
    m_queued.assign(m_constraintTexts.size(), false);
    QFont small;
    small.setPointSizeF(8);

    m_nodes.resize(m_graph.nodes.size());
    for (std::uint32_t n = 0; n < m_graph.nodes.size(); ++n) {
        const GraphNode& node = m_graph.nodes[n];
        NodeItems& items = m_nodes[n];
        items.box = addRect(QRectF());
        // Lines lie at 1, or 1.2 when marked, labels at 1.5 and boxes at 2, so a line running to a
        // box's centre is hidden under the box.
        items.box->setZValue(2);
        items.text = new QGraphicsTextItem(items.box);
        items.text->document()->setDocumentMargin(0);
        items.text->setDefaultTextColor(QColor(0x22, 0x22, 0x22));
        if (node.kind == GraphNode::Kind::Variable) {
            const Variable& variable = *(*problem.variables)[node.index];
            items.name = latin1(variable.getName());
            QStringList unary;
            for (const std::uint32_t c : m_graph.unary[node.index]) unary << escaped(m_constraintTexts[c]);
            items.unary = unary.join(QStringLiteral("<br>"));
            items.domain = domain_text::marked(variable.domain(), {});
            items.text->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        } else {
            items.text->setFont(small);
            // Shown as plain text, so unlike the variable's parts it is not escaped.
            items.name = m_constraintTexts[node.index];
            items.box->setToolTip(items.name);
        }
        setNodeHtml(n);
        styleNode(n);
    }
    // Laying out rich text costs more than drawing a picture of it: each frame draws the picture.
    setTextCached(true);
}

void GraphScene::setNodeHtml(std::uint32_t n) {
    NodeItems& items = m_nodes[n];
    if (m_graph.nodes[n].kind == GraphNode::Kind::Variable) {
        QString html = QStringLiteral("<b>%1</b><br>%2").arg(escaped(items.name), items.domain);
        if (!items.unary.isEmpty()) html += QStringLiteral("<br><small><i>%1</i></small>").arg(items.unary);
        items.text->setHtml(QStringLiteral("<div align=\"center\">%1</div>").arg(html));
    } else {
        items.text->setPlainText(items.name);
    }
    items.text->adjustSize();
    // The box grows round its text and keeps its centre.
    const QSizeF size = items.text->boundingRect().size();
    // The rectangle is centred on the item's own origin, so that setPos() later places the centre.
    // A text of 40 by 20 gives a box from -26 to 26 across and -13 to 13 down.
    const QRectF box(-size.width() / 2 - kPadding, -size.height() / 2 - kPadding / 2, size.width() + 2 * kPadding,
                     size.height() + kPadding);
    const QRectF before = items.box->rect();
    // A text that fits the present box on both sides leaves it alone, as the layout was made for
    // that size; otherwise the new rectangle replaces it whole. An empty one has not been sized
    // yet.
    if (box.width() > before.width() || box.height() > before.height() || before.isEmpty()) items.box->setRect(box);
    const QRectF now = items.box->rect();
    items.text->setPos(-size.width() / 2, now.top() + (now.height() - size.height()) / 2);
    if (m_graph.nodes[n].kind == GraphNode::Kind::Variable) items.box->setToolTip(nodeText(n));
}

bool GraphScene::ownLine(const GraphEdge& edge) const {
    // Looks at the to end alone: an edge of a constraint with its own node must therefore have
    // that node there.
    return m_graph.nodes[edge.to].kind == GraphNode::Kind::Variable;
}

bool GraphScene::labelled() const {
    std::size_t lines = 0;
    for (const GraphEdge& edge : m_graph.edges) lines += ownLine(edge) ? 1 : 0;
    // At 20 such lines the labels still show, at 21 none does. The answer rests on the graph
    // alone, so layoutRequest() and place() agree.
    return lines <= kLabelledEdges;
}

LayoutRequest GraphScene::layoutRequest() const {
    LayoutRequest request;
    for (const NodeItems& items : m_nodes) request.sizes.push_back({items.box->rect().width(), items.box->rect().height()});
    // Room between two boxes for the label of the constraint on their line, where labels show.
    QFont small;
    small.setPointSizeF(kLabelPoints);
    const QFontMetricsF metrics(small);
    for (const GraphEdge& edge : m_graph.edges) {
        request.edges.emplace_back(edge.from, edge.to);
        const QRectF a = m_nodes[edge.from].box->rect();
        const QRectF b = m_nodes[edge.to].box->rect();
        // A caption 50 points wide asks for 50 * 1.4 + 36 = 106 points between the boxes, a line
        // without one for 24.
        const double label = labelled() && ownLine(edge) ? metrics.horizontalAdvance(m_constraintTexts[edge.constraint]) * 1.4 + 36 : 24;
        // Half the longer side of each box counts as its radius, whatever the line's direction:
        // boxes 52 and 60 wide, wider than high, with no label give 56 + 24 = 80.
        request.lengths.push_back((std::max(a.width(), a.height()) + std::max(b.width(), b.height())) / 2 + label);
    }
    return request;
}

void GraphScene::place(const GraphPlacement& placement) {
    for (std::uint32_t n = 0; n < m_nodes.size() && n < placement.centres.size(); ++n) {
        m_nodes[n].box->setPos(placement.centres[n].x, placement.centres[n].y);
    }
    // Constraints over the same two variables bend apart, symmetrically about the straight line.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> parallel;
    for (std::uint32_t e = 0; e < m_graph.edges.size(); ++e) parallel[{m_graph.edges[e].from, m_graph.edges[e].to}].push_back(e);
    QFont small;
    small.setPointSizeF(kLabelPoints);
    // The scene gains new lines and labels here and loses none, so one call per scene is expected,
    // as the panel makes it.
    m_edges.assign(m_graph.edges.size(), EdgeItems{});
    for (const auto& [ends, edges] : parallel) {
        const QPointF a = m_nodes[ends.first].box->pos();
        const QPointF b = m_nodes[ends.second].box->pos();
        const QPointF along = b - a;
        // At least 1, so that two boxes at the same place do not divide by zero.
        const double length = std::max(1.0, std::hypot(along.x(), along.y()));
        const QPointF normal(-along.y() / length, along.x() / length);
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const std::uint32_t e = edges[k];
            // Offsets are spread evenly round zero: three lines get -16, 0 and 16, two get -8 and
            // 8.
            const double offset = (static_cast<double>(k) - (edges.size() - 1) / 2.0) * kBend;
            const QPointF middle = (a + b) / 2 + normal * offset;
            QPainterPath path(a);
            // A quadratic curve comes halfway to its control point at the middle, hence twice the
            // offset.
            if (edges.size() == 1) path.lineTo(b);  // a straight line draws far faster than a curve
            else path.quadTo((a + b) / 2 + normal * (2 * offset), b);  // passes through middle
            auto* line = addPath(path);
            line->setZValue(1);
            const QString text = m_constraintTexts[m_graph.edges[e].constraint];
            line->setToolTip(text);
            m_edges[e].line = line;
            if (labelled() && ownLine(m_graph.edges[e])) {
                auto* label = addRect(QRectF());
                auto* caption = new QGraphicsSimpleTextItem(text, label);
                caption->setFont(small);
                const QRectF r = caption->boundingRect();
                label->setRect(QRectF(-r.width() / 2 - 2, -r.height() / 2, r.width() + 4, r.height()));
                caption->setPos(-r.width() / 2, -r.height() / 2);
                label->setPos(middle);
                label->setBrush(QColor(255, 255, 255, 215));
                label->setPen(Qt::NoPen);
                label->setZValue(1.5);
                label->setToolTip(text);
                m_edges[e].label = label;
            }
        }
    }
    // New lines have the default pen until styled; this also brings in marks and queue set before
    // the lines existed.
    for (std::uint32_t c = 0; c < m_constraintTexts.size(); ++c) styleEdges(c);
    setSceneRect(drawingBounds());
}

void GraphScene::setTextCached(bool cached) {
    for (NodeItems& items : m_nodes) {
        items.text->setCacheMode(cached ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache);
    }
}

QRectF GraphScene::drawingBounds() const { return itemsBoundingRect().adjusted(-20, -20, 20, 20); }

void GraphScene::setDomain(std::uint32_t variable, const CompoundDomain& domain, const std::vector<Interval>& struck) {
    if (variable >= m_graph.variableCount) return;
    const QString html = domain_text::marked(domain, struck);
    // Unchanged text skips the costly rich text layout in setNodeHtml().
    if (html == m_nodes[variable].domain) return;
    m_nodes[variable].domain = html;
    setNodeHtml(variable);
}

void GraphScene::mark(const std::vector<std::uint32_t>& constraints, std::optional<std::uint32_t> variable,
                      bool emptied) {
    // Old and new constraints both need restyling, the old ones to lose their mark; the members
    // are set before any styling because styleNode() and styleEdges() read them.
    std::vector<std::uint32_t> restyled = m_markedConstraints;
    restyled.insert(restyled.end(), constraints.begin(), constraints.end());
    const std::optional<std::uint32_t> oldVariable = m_markedVariable;
    m_markedConstraints = constraints;
    m_markedVariable = variable;
    m_emptied = emptied;
    for (const std::uint32_t c : restyled) {
        if (c >= m_constraintTexts.size()) continue;
        styleEdges(c);
        // A constraint drawn purely as a line has no node; one over a single variable leads to
        // that variable's box.
        if (m_graph.constraintNode[c] != ConstraintGraph::kNone) styleNode(m_graph.constraintNode[c]);
    }
    for (const auto& v : {oldVariable, variable}) {
        if (v && *v < m_graph.variableCount) styleNode(*v);
    }
}

void GraphScene::markQueued(const std::vector<std::uint32_t>& constraints) {
    std::vector<bool> queued(m_constraintTexts.size(), false);
    for (const std::uint32_t c : constraints) {
        if (c < queued.size()) queued[c] = true;
    }
    std::swap(queued, m_queued);
    // After the swap queued holds the former state, so just the constraints that joined or left
    // the queue are restyled.
    for (std::uint32_t c = 0; c < m_queued.size(); ++c) {
        if (queued[c] != m_queued[c]) styleEdges(c);
    }
}

void GraphScene::styleNode(std::uint32_t n) {
    NodeItems& items = m_nodes[n];
    const GraphNode& node = m_graph.nodes[n];
    const bool variable = node.kind == GraphNode::Kind::Variable;
    const bool marked = variable ? m_markedVariable == node.index : isMarked(node.index);
    // A constraint over one variable is marked on its variable's box.
    const bool unaryMarked = variable && !m_markedVariable &&
                             std::any_of(m_markedConstraints.begin(), m_markedConstraints.end(),
                                         [&](std::uint32_t c) { return m_graph.constraintNode[c] == n; });
    // The emptied look wins over the plain mark, and a box marked merely through its unary
    // constraint never gets it.
    if (marked && m_emptied) {
        items.box->setPen(QPen(kEmptied, 3));
        items.box->setBrush(kEmptiedFill);
    } else if (marked || unaryMarked) {
        items.box->setPen(QPen(kMarked, 3));
        items.box->setBrush(kMarkedFill);
    } else {
        items.box->setPen(QPen(variable ? kBoxBorder : kHubBorder, 1.2));
        items.box->setBrush(variable ? kBox : kHub);
    }
}

void GraphScene::styleEdges(std::uint32_t constraint) {
    if (constraint >= m_graph.constraintEdges.size()) return;
    const bool marked = isMarked(constraint);
    QPen pen(kEdge, 1.2);
    // A mark outranks the queue: a marked constraint still waiting shows as marked.
    if (marked) {
        pen = QPen(kMarked, 3.5);
    } else if (m_queued[constraint]) {
        pen = QPen(kQueued, 1.8, Qt::DashLine);
    }
    for (const std::uint32_t e : m_graph.constraintEdges[constraint]) {
        // Before place() there are no lines; the state is kept and shown once they exist.
        if (e >= m_edges.size() || !m_edges[e].line) continue;
        m_edges[e].line->setPen(pen);
        m_edges[e].line->setZValue(marked ? 1.2 : 1);
        if (m_edges[e].label) m_edges[e].label->setBrush(marked ? QColor(kMarkedFill) : QColor(255, 255, 255, 215));
    }
}

QString GraphScene::nodeText(std::uint32_t n) const {
    const NodeItems& items = m_nodes[n];
    QTextDocument document;
    // The domain is kept as rich text; the document strips the tags, so struck values read like
    // the others here.
    document.setHtml(items.domain);
    QString text = items.name;
    if (m_graph.nodes[n].kind == GraphNode::Kind::Variable) {
        text += QStringLiteral("\n") + document.toPlainText();
        for (const std::uint32_t c : m_graph.unary[m_graph.nodes[n].index]) text += QStringLiteral("\n") + m_constraintTexts[c];
    }
    return text;
}

bool GraphScene::isMarked(std::uint32_t constraint) const {
    return std::find(m_markedConstraints.begin(), m_markedConstraints.end(), constraint) != m_markedConstraints.end();
}
// An empty optional equals no index, so nothing counts as marked then.
bool GraphScene::isVariableMarked(std::uint32_t variable) const { return m_markedVariable == variable; }
