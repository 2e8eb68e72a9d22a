/*
 * Draws a recorded search tree and lets the user step through it, zoom, pan, fold subtrees and
 * save a picture. The layout gives positions in slots, node depth gives the level, and scale_,
 * stretch_ and offset_ turn both into pixels for drawing and hit testing alike. A change to what
 * is revealed or folded must be followed by layout_.update() before any position is read, then by
 * a repaint. Drawing and hit testing walk the tree with a stack and drop subtrees whose box lies
 * out of reach. Picture export reuses the drawing code with picture_ set, and covers the part of
 * the tree inside the widget.
 */
#include "app/search_tree/search_tree_view.h"

#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/search_tree/search_tree_strings.h"
#include "search/search_tree_dot.h"

namespace {

// Fitting and zooming both clamp to these limits. The lower one is above zero because zoomAt
// divides by the current scale.
constexpr double kMinScale = 1e-5;
constexpr double kMaxScale = 4;
constexpr double kTinySubtree = 3;  // pixels: a narrower subtree is drawn as one wedge
constexpr double kDragStart = 4;    // pixels a press must move to become a drag

const QColor kInner(0x4a, 0x78, 0xc2);
const QColor kSolution(0x2e, 0x9d, 0x4f);
const QColor kSolutionRing(0x14, 0x53, 0x2d);
const QColor kFailure(0xd6, 0x45, 0x41);
// Serves twice: as the fill of open nodes and as the dashed outline of pending ones.
const QColor kOpen(0xb8, 0xb8, 0xb8);
const QColor kPending(0xf2, 0xf2, 0xf2);
const QColor kEdge(0x90, 0x98, 0xa4);
const QColor kTriangle(0xdd, 0xe5, 0xf0);
const QColor kTriangleBorder(0x7d, 0x93, 0xb2);
const QColor kText(0x22, 0x22, 0x22);

// The length is passed explicitly, so a null byte doesn't cut the text short. Each byte becomes
// one character.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Shared by the drawing and by the measuring done for pictures, which must use the same font or
// the computed sizes would not match what is painted.
QFont smallFont() {
    QFont font;
    font.setPointSizeF(8);
    return font;
}

// The colour a wedge takes from what its subtree holds.
QColor summaryColour(const SearchTree& tree, std::uint32_t first, std::uint32_t last) {
    // One solution outweighs any number of failures: a wedge with 1 solution and 500 failures is
    // green, so solutions stay findable when zoomed far out.
    if (tree.solutionsIn(first, last) > 0) return kSolution;
    if (tree.failuresIn(first, last) > 0) return kFailure;
    return kInner;
}

// Touching edges count as reaching, so a box with no width or height is still found, which a plain
// rectangle intersection would reject.
bool reaches(const QRectF& area, double left, double top, double right, double bottom) {
    return right >= area.left() && left <= area.right() && bottom >= area.top() && top <= area.bottom();
}

// The note over a drawing whose recording ended before the search did.
QString truncationNote(const SearchTree& tree) {
    // The node bound's note quotes the bound, the other two the number of nodes recorded. A
    // complete recording gives an empty string.
    switch (tree.truncation()) {
        case TreeTruncation::NodeBound: return tree_strings::stoppedAtNodeBound(tree.nodeBound());
        case TreeTruncation::RemovalBound: return tree_strings::stoppedAtRemovalBound(tree.nodeCount());
        case TreeTruncation::Stopped: return tree_strings::stoppedByUser(tree.nodeCount());
        case TreeTruncation::None: break;
    }
    return {};
}

}  // namespace

QString SearchTreeView::note() const { return truncationNote(*tree_); }

// layout_ is built from *tree_, so the pointer must not be null and tree_ must stay declared
// before layout_ in the class: members are initialised in declaration order, not in the order
// written here.
SearchTreeView::SearchTreeView(std::shared_ptr<const SearchTree> tree, QWidget* parent)
    : QWidget(parent), tree_(std::move(tree)), layout_(*tree_) {
    // Lets the widget take focus by click as well as by Tab; without focus the key handler would
    // not be reached.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 200);
    // Tells Qt not to clear the background before painting. This holds as long as render fills its
    // whole area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    showAll();
}

// ---- Stepping ----

void SearchTreeView::relayout() {
    // Positions are recomputed first; the update() after it is the widget's own and just schedules
    // a repaint.
    layout_.update();
    update();
}

// Leaves stepping by revealing every node, then picks how much to unfold. A tree of up to
// kShownWhole nodes opens fully; a larger one opens level by level from the root within a budget
// of slots, so the first view stays readable.
void SearchTreeView::showAll() {
    layout_.setRevealed(static_cast<std::uint32_t>(tree_->size()));
    if (tree_->size() <= kShownWhole) {
        layout_.expandAll();
    } else {
        layout_.openLevels(0, overviewSlots());
    }
    // Must come before the fit, which reads the layout's width and height.
    layout_.update();
    fitToWindow();
}

// Goes back to a view with just the root revealed, at natural scale. Folds are cleared too, so
// nodes revealed later aren't hidden by a fold left from the overview.
void SearchTreeView::restart() {
    layout_.setRevealed(1);
    layout_.expandAll();
    layout_.update();
    // Otherwise the next resize would fit the tree again and undo the scale set here.
    followsSize_ = false;
    scale_ = 1;
    stretch_ = 1;
    // Puts the root in the middle of the width and 16 pixels from the top. It reads the root's
    // position, so it has to follow the layout update.
    offset_ = QPointF(width() / 2.0 - layout_.x(0) * kSlot, 16);
    select(0);
    update();
}

// Reveals one more node and returns false once there is none left, which a caller can use to stop
// a run.
bool SearchTreeView::step() {
    if (atEnd()) return false;
    // The number of revealed nodes is also the index of the next one: with nodes 0 to 4 shown,
    // revealed() is 5 and node 5 comes next.
    const std::uint32_t node = layout_.revealed();
    layout_.setRevealed(node + 1);
    // The user may have folded an ancestor between steps; the new node would then have no place on
    // screen to scroll to.
    layout_.expandPathTo(node);
    layout_.update();
    select(node);
    ensureVisible(node);
    return true;
}

// ---- Viewing ----

void SearchTreeView::fitToWindow() {
    // From here on a resize fits the tree again, until a zoom, a pan or a restart clears the flag.
    followsSize_ = true;
    const double contentWidth = std::max(1.0, layout_.width()) * kSlot;
    const double contentHeight = (layout_.height() + 1) * kLevel + 40;  // room for a triangle's counts
    const double margin = 16;
    // A truncated tree starts lower, to leave a strip for the note drawn in the top corner.
    const double top = tree_->truncation() != TreeTruncation::None ? 36 : margin;
    // The floor of 40 keeps the size positive in a window smaller than its margins, where the
    // scale would otherwise be zero or negative.
    const double available = std::max(40.0, width() - 2 * margin);
    const double availableHeight = std::max(40.0, height() - top - margin);
    // The tighter direction decides, and 1.5 keeps a tiny tree from being blown up. With 800 by
    // 600 pixels available and content of 1600 by 400, the ratios are 0.5 and 1.5, so the scale is
    // 0.5.
    scale_ = std::clamp(std::min({available / contentWidth, availableHeight / contentHeight, 1.5}), kMinScale, kMaxScale);
    // Spreads the levels into height left unused, at most twofold. In the same example the content
    // is 200 pixels high, the ratio 3 is clamped to 2, and the remaining 200 pixels are split
    // above and below.
    stretch_ = std::clamp(availableHeight / (contentHeight * scale_), 1.0, 2.0);
    // Centred both ways, so that zooming on the middle of the window keeps the tree in sight.
    offset_ = QPointF((width() - contentWidth * scale_) / 2,
                      top + std::max(0.0, (availableHeight - contentHeight * scale_ * stretch_) / 2));
    update();
}

// Zooms while keeping the point under pixel where it is. With offset 100, pixel 300 and the scale
// going from 1 to 2, the new offset is 300 - 200 * 2 = -100, and the point 200 units in lands on
// 300 again.
void SearchTreeView::zoomAt(double factor, QPointF pixel) {
    followsSize_ = false;
    const double next = std::clamp(scale_ * factor, kMinScale, kMaxScale);
    // Uses the ratio of the clamped scale, not factor, so the drawing doesn't creep when the limit
    // is reached. It needs the old scale_, so it must precede the assignment.
    offset_ = pixel - (pixel - offset_) * (next / scale_);
    scale_ = next;
    update();
}

void SearchTreeView::panBy(QPointF pixels) {
    followsSize_ = false;
    offset_ += pixels;
    update();
}

QPointF SearchTreeView::pixelOf(std::uint32_t node) const { return QPointF(px(layout_.x(node)), py(tree_->node(node).depth)); }

// Moves the view by the least that brings the node inside a margin. In a window 800 wide with
// margin 40, a node at 790 gives a shift of -30. If the window is narrower than two margins both
// tests can hold, and the right or bottom one wins. The pan happens even with a zero shift, so
// this also ends following the window size.
void SearchTreeView::ensureVisible(std::uint32_t node) {
    const QPointF at = pixelOf(node);
    const double margin = std::max(40.0, kSlot * scale_);
    QPointF shift;
    if (at.x() < margin) shift.rx() = margin - at.x();
    if (at.x() > width() - margin) shift.rx() = width() - margin - at.x();
    if (at.y() < margin) shift.ry() = margin - at.y();
    if (at.y() > height() - margin) shift.ry() = height() - margin - at.y();
    panBy(shift);
}

double SearchTreeView::radius() const { return std::clamp(8 * scale_, 1.5, 11.0); }

// ---- Nodes ----

void SearchTreeView::select(std::uint32_t node) {
    // Passing kNoTreeNode clears the selection silently. Selecting the node already selected emits
    // the signal again.
    selected_ = node;
    update();
    if (node != kNoTreeNode) emit nodeSelected(node);
}

// The budget handed to openLevels: how many slots of kOverviewSlot pixels fit across the widget,
// but no fewer than 24.
double SearchTreeView::overviewSlots() const {
    const int pixels = width() > 100 ? width() : 1000;  // not laid out yet: a likely width
    return std::max(24.0, pixels / kOverviewSlot);
}

// Folding changes the positions of other nodes and of this one, so its pixel is noted first and
// the view is panned back afterwards: the node stays under the cursor.
void SearchTreeView::setCollapsed(std::uint32_t node, bool collapsed) {
    const QPointF before = pixelOf(node);
    if (collapsed) {
        layout_.setCollapsed(node, true);
    } else {
        // A view zoomed out has room for more slots, so the budget grows as the scale falls:
        // doubled at 0.5, and at most four times, from 0.25 down. Zooming in past 1 doesn't shrink
        // it.
        layout_.openLevels(node, overviewSlots() / std::clamp(scale_, 0.25, 1.0));
    }
    layout_.update();
    panBy(before - pixelOf(node));
}

void SearchTreeView::expandAll() {
    layout_.expandAll();
    relayout();
}

// Finds the node at a pixel by descending through subtree boxes that contain it, so far branches
// are not visited. A parent is tested before its children and wins where they overlap. Subtrees
// painted as a wedge get no special case: a node inside one can still be hit.
std::uint32_t SearchTreeView::nodeAt(QPointF pixel) const {
    if (tree_->size() == 0) return kNoTreeNode;
    // Three pixels of tolerance, because a node may be drawn with a radius of just 1.5.
    const double r = radius() + 3;
    const QRectF probe(pixel.x() - 1, pixel.y() - 1, 2, 2);
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const std::uint32_t node = stack.back();
        stack.pop_back();
        const double top = py(tree_->node(node).depth) - r;
        const double bottom = py(layout_.deepest(node)) + r;
        if (!reaches(probe, px(layout_.left(node)) - r, top, px(layout_.right(node)) + r, bottom)) continue;
        const QPointF at = pixelOf(node);
        if (std::abs(at.x() - pixel.x()) <= r && std::abs(at.y() - pixel.y()) <= r) return node;
        if (layout_.hidesChildren(node)) {
            // The triangle below the node, with the counts under it.
            const double halfWidth = SearchTreeLayout::kTriangleSlots * kSlot * scale_ * 0.45;
            // The width matches the triangle drawn by drawTriangle, so the two factors must change
            // together. Downwards the whole level counts, not just the triangle.
            if (std::abs(at.x() - pixel.x()) <= halfWidth && pixel.y() > at.y() && pixel.y() <= at.y() + levelPixels()) {
                return node;
            }
            // The children are not on screen, so the search must not go down to them.
            continue;
        }
        for (std::uint32_t c = layout_.firstChild(node); c != kNoTreeNode; c = layout_.nextSibling(c)) stack.push_back(c);
    }
    return kNoTreeNode;
}

// ---- Drawing ----

void SearchTreeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render(painter, QRectF(rect()));
}

// Works on any painter and area. Save and restore undo the clip, font and hints for the caller,
// and the overlays come last so that the tree can't cover them.
void SearchTreeView::render(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(smallFont());
    if (tree_->size() > 0) drawTree(painter, area);
    drawOverlays(painter, area);
    painter.restore();
}

void SearchTreeView::drawTree(QPainter& painter, const QRectF& area) const {
    const SearchTree& tree = *tree_;
    const double r = radius();
    const double level = levelPixels();
    // Below 30 pixels a level has no room for text between two rows of nodes.
    const bool labels = level >= 30;
    const QFontMetricsF metrics(painter.font());
    const double below = r + 4 + 3 * metrics.height();  // a triangle's counts reach this far below its level
    const QPen edgePen(kEdge, std::clamp(scale_, 0.5, 1.5));

    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
        const std::uint32_t node = stack.back();
        stack.pop_back();
        const std::uint32_t depth = tree.node(node).depth;
        const double left = px(layout_.left(node));
        const double right = px(layout_.right(node));
        // The box reaches above the node by a line of text, so a label still shows when its node
        // lies just outside the area.
        const double top = py(depth) - r - metrics.height() - 4;
        const double bottom = py(layout_.deepest(node)) + below;
        // Drops the subtree as a whole, which keeps painting a zoomed-in view cheap however large
        // the tree.
        if (!reaches(area, left - r, top, right + r, bottom)) continue;
        const QPointF at = pixelOf(node);
        const bool hides = layout_.hidesChildren(node);
        const std::uint32_t firstChild = layout_.firstChild(node);

        // A folded node is left out because it gets its own triangle, and a node without visible
        // children because there is nothing to merge.
        if (!hides && firstChild != kNoTreeNode && right - left < kTinySubtree) {
            // Too narrow to tell apart: one wedge down to its deepest level.
            const double halfWidth = std::max(0.5, (right - left) / 2);
            QPainterPath wedge;
            wedge.moveTo(at);
            wedge.lineTo(at.x() - halfWidth, py(layout_.deepest(node)));
            wedge.lineTo(at.x() + halfWidth, py(layout_.deepest(node)));
            wedge.closeSubpath();
            const QColor colour = summaryColour(tree, node, layout_.revealedEnd(node));
            painter.setPen(QPen(colour, 1));
            painter.setBrush(colour);
            painter.drawPath(wedge);
            // Not descending is the point of the wedge: thousands of nodes within 3 pixels cost
            // one path.
            continue;
        }

        if (!hides) {
            painter.setPen(edgePen);
            for (std::uint32_t c = firstChild; c != kNoTreeNode; c = layout_.nextSibling(c)) {
                const QPointF child = pixelOf(c);
                const double childLeft = px(layout_.left(c));
                const double childRight = px(layout_.right(c));
                const double childBottom = py(layout_.deepest(c)) + below;
                // The box takes in the parent's x as well, since a slanting edge can cross the
                // area while the child's subtree lies outside it.
                if (!reaches(area, std::min({at.x(), childLeft}) - r, at.y(), std::max({at.x(), childRight}) + r,
                             childBottom)) {
                    continue;
                }
                // Edges go down before the node itself, and children are drawn when popped later,
                // so the discs cover both ends of each line.
                painter.drawLine(at, child);
                stack.push_back(c);
            }
        }
        drawNode(painter, node, at, r);
        if (hides) drawTriangle(painter, node, at, r);

        // The edge's label stands over the node it leads to, where the node's own subtree has room.
        if (labels && node != 0) {
            const QString text = latin1(assignmentText(tree, node));
            // Just the node's own subtree width counts as room, so labels of neighbouring siblings
            // don't run into each other.
            const double room = (layout_.right(node) - layout_.left(node)) * kSlot * scale_;
            const double textWidth = metrics.horizontalAdvance(text);
            if (textWidth <= room) {
                const QRectF box(at.x() - textWidth / 2 - 1, at.y() - r - metrics.height() - 2, textWidth + 2,
                                 metrics.height());
                painter.setPen(kText);
                // The nearly opaque white keeps the text legible where the edge passes behind it.
                painter.fillRect(box, QColor(255, 255, 255, 200));
                painter.drawText(box, Qt::AlignCenter, text);
            }
        }
    }
}

void SearchTreeView::drawNode(QPainter& painter, std::uint32_t node, QPointF at, double r) const {
    const SearchTreeNode& n = tree_->node(node);
    painter.setPen(Qt::NoPen);
    switch (n.outcome) {
    case NodeOutcome::Inner:
        painter.setBrush(kInner);
        painter.drawEllipse(at, r, r);
        break;
    case NodeOutcome::Solution:
        painter.setBrush(kSolution);
        painter.drawEllipse(at, r, r);
        // The ring is drawn at 1.45 times the radius; treeBounds reserves 1.5 times for it, so a
        // larger ring needs a larger reserve there.
        if (n.endedSearch) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kSolutionRing, std::max(1.0, r / 4)));
            painter.drawEllipse(at, r * 1.45, r * 1.45);
        }
        break;
    case NodeOutcome::Failure:
        painter.setBrush(kFailure);
        // A square, so failures differ from the other outcomes in shape and not just in colour.
        painter.drawRect(QRectF(at.x() - r * 0.9, at.y() - r * 0.9, r * 1.8, r * 1.8));
        break;
    case NodeOutcome::Open:
        painter.setBrush(kOpen);
        painter.drawEllipse(at, r, r);
        break;
    case NodeOutcome::Pending:
        painter.setBrush(kPending);
        painter.setPen(QPen(kOpen, 1, Qt::DashLine));
        painter.drawEllipse(at, r, r);
        break;
    }
    // The selection belongs to the window, so a saved picture leaves its ring out.
    if (node == selected_ && !picture_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawEllipse(at, r + 4, r + 4);
    }
}

void SearchTreeView::drawTriangle(QPainter& painter, std::uint32_t node, QPointF at, double r) const {
    const SearchTree& tree = *tree_;
    // Starts after the node itself, so the counts cover what the triangle hides and not the node
    // still drawn above it.
    const std::uint32_t first = node + 1;
    const std::uint32_t last = layout_.revealedEnd(node);
    const double halfWidth = SearchTreeLayout::kTriangleSlots * kSlot * scale_ * 0.45;
    // The height follows the level but is capped at 1.2 times the unstretched one, so widely
    // spread levels don't turn the triangle into a spike.
    const double base = at.y() + std::min(levelPixels(), kLevel * scale_ * 1.2) * 0.8;
    QPainterPath triangle;
    triangle.moveTo(at.x(), at.y() + r);
    triangle.lineTo(at.x() - halfWidth, base);
    triangle.lineTo(at.x() + halfWidth, base);
    triangle.closeSubpath();
    painter.setBrush(kTriangle);
    // A green outline tells that a solution is hidden inside, even where the counts don't fit.
    painter.setPen(QPen(tree.solutionsIn(first, last) > 0 ? kSolution : kTriangleBorder, std::max(1.0, scale_)));
    painter.drawPath(triangle);

    QStringList lines{tree_strings::nodes(tree.nodesIn(first, last)), tree_strings::solutions(tree.solutionsIn(first, last)),
                      tree_strings::failures(tree.failuresIn(first, last))};
    const QFontMetricsF metrics(painter.font());
    // The counts stay within the triangle's own slots, clear of its neighbours: all three, or
    // the nodes alone, or none.
    const double room = SearchTreeLayout::kTriangleSlots * kSlot * scale_ - 4;
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // If the widest of the three lines doesn't fit, only the node count is tried. With room for 60
    // pixels and lines of 50, 70 and 75, the first alone is drawn; had it been 65, nothing would
    // be.
    if (widest > room) {
        lines = lines.mid(0, 1);
        widest = metrics.horizontalAdvance(lines.front());
        if (widest > room) return;
    }
    painter.setPen(kText);
    double y = base + 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(at.x() - widest / 2 - 4, y, widest + 8, metrics.height()), Qt::AlignCenter, line);
        y += metrics.height();
    }
}

// Placed from the corners of the area, not through offset_ or scale_, so the note and legend stay
// put while the tree is panned or zoomed.
void SearchTreeView::drawOverlays(QPainter& painter, const QRectF& area) const {
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height() + 4;
    if (tree_->truncation() != TreeTruncation::None) {
        const QString note = this->note();
        const QRectF box(area.left() + 8, area.top() + 8, metrics.horizontalAdvance(note) + 16, line + 4);
        painter.setPen(QColor(0xb7, 0x95, 0x0b));
        painter.setBrush(QColor(0xfd, 0xf3, 0xc4));
        painter.drawRect(box);
        painter.setPen(kText);
        painter.drawText(box, Qt::AlignCenter, note);
    }

    // The legend, bottom left.
    drawLegend(painter, QPointF(area.left() + 8, area.bottom() - 8 - legendSize(metrics).height()));
}

namespace {

// The order is tied to the case numbers in drawLegend: an entry added or moved here needs the same
// change there.
std::vector<QString> legendTexts(bool picture) {
    // A picture has no mouse: its collapsed subtrees say what they are, not how to open them.
    return {tree_strings::legendInner(),   tree_strings::legendSolution(),   tree_strings::legendLimit(),
            tree_strings::legendFailure(), tree_strings::legendUnexplored(),
            picture ? tree_strings::legendCollapsedInPicture() : tree_strings::legendCollapsed()};
}

}  // namespace

// The 44 pixels hold the symbol column and the padding beside the text. With six rows and a font
// 14 high, the height is 6 * 18 + 8 = 116.
QSizeF SearchTreeView::legendSize(const QFontMetricsF& metrics) const {
    double widest = 0;
    const std::vector<QString> texts = legendTexts(picture_);
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return {widest + 44, static_cast<double>(texts.size()) * (metrics.height() + 4) + 8};
}

void SearchTreeView::drawLegend(QPainter& painter, QPointF corner) const {
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height() + 4;
    const std::vector<QString> texts = legendTexts(picture_);
    const QSizeF size = legendSize(metrics);
    // Takes off the same 44 that legendSize added, to get the text width back without measuring
    // again.
    const double widest = size.width() - 44;
    const int entries = static_cast<int>(texts.size());
    const QRectF box(corner, size);
    painter.setPen(QColor(0xcc, 0xcc, 0xcc));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    const double r = 5;
    for (int i = 0; i < entries; ++i) {
        const QPointF symbol(box.left() + 16, box.top() + 4 + line * i + line / 2);
        painter.setPen(Qt::NoPen);
        // Each symbol repeats the colours and shape used in the tree, at a fixed size, so the
        // legend doesn't change with the zoom.
        switch (i) {
        case 0: painter.setBrush(kInner); painter.drawEllipse(symbol, r, r); break;
        case 1: painter.setBrush(kSolution); painter.drawEllipse(symbol, r, r); break;
        case 2:
            painter.setBrush(kSolution);
            painter.drawEllipse(symbol, r, r);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kSolutionRing, 1.5));
            painter.drawEllipse(symbol, r * 1.5, r * 1.5);
            break;
        case 3: painter.setBrush(kFailure); painter.drawRect(QRectF(symbol.x() - r, symbol.y() - r, 2 * r, 2 * r)); break;
        case 4:
            painter.setBrush(kPending);
            painter.setPen(QPen(kOpen, 1, Qt::DashLine));
            painter.drawEllipse(symbol, r, r);
            break;
        case 5: {
            QPainterPath triangle;
            triangle.moveTo(symbol.x(), symbol.y() - r);
            triangle.lineTo(symbol.x() - r * 1.3, symbol.y() + r);
            triangle.lineTo(symbol.x() + r * 1.3, symbol.y() + r);
            triangle.closeSubpath();
            painter.setBrush(kTriangle);
            painter.setPen(QPen(kTriangleBorder, 1));
            painter.drawPath(triangle);
            break;
        }
        }
        painter.setPen(kText);
        painter.drawText(QRectF(box.left() + 30, symbol.y() - line / 2, widest + 8, line), Qt::AlignVCenter | Qt::AlignLeft,
                         texts[i]);
    }
}

// The pixels the tree covers, with room for rings, triangles, labels and counts; empty for an
// empty tree.
QRectF SearchTreeView::treeBounds() const {
    if (tree_->size() == 0) return {};
    const QFontMetricsF metrics(smallFont());
    const double r = radius() * 1.5 + 4;  // a ring round a solution that ended the search
    const double halfTriangle = SearchTreeLayout::kTriangleSlots * kSlot * scale_ * 0.5;
    const QRectF drawn(QPointF(px(layout_.left(0)) - std::max(r, halfTriangle), py(0) - r - metrics.height() - 4),
                       QPointF(px(layout_.right(0)) + std::max(r, halfTriangle),
                               py(layout_.deepest(0)) + r + 4 + 3 * metrics.height()));
    // Cut to the widget, so a picture shows the part of the tree in view: zoomed in, the rest is
    // left out.
    return drawn.intersected(QRectF(rect()));
}

QSizeF SearchTreeView::pictureSize(const QString& heading) const {
    // The flag changes the legend's wording and therefore its width, so it must be set before
    // anything is measured.
    picture_ = true;
    const QFontMetricsF metrics(smallFont());
    const QFontMetricsF headingMetrics(font());
    const QSizeF tree = treeBounds().size();
    const QSizeF legend = legendSize(metrics);
    const double headingHeight = heading.isEmpty() ? 0 : headingMetrics.height() + 8;
    const double width = std::max({tree.width(), legend.width(), headingMetrics.horizontalAdvance(heading)}) + 16;
    picture_ = false;
    // The 24 pixels are three gaps of 8: above the content, between tree and legend, and below the
    // legend.
    return {width, headingHeight + tree.height() + legend.height() + 24};
}

void SearchTreeView::paintPicture(QPainter& painter, QPointF at, const QString& heading) const {
    picture_ = true;
    const QSizeF size = pictureSize(heading);
    // Set again because pictureSize clears the flag on return; without this the legend would speak
    // of clicking and the selection ring would be drawn.
    picture_ = true;
    painter.save();
    painter.fillRect(QRectF(at, size), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    double y = at.y() + 8;
    if (!heading.isEmpty()) {
        painter.setFont(font());
        painter.setPen(kText);
        const QFontMetricsF metrics(font());
        painter.drawText(QRectF(at.x() + 8, y, size.width() - 16, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += metrics.height() + 8;
    }
    painter.setFont(smallFont());
    const QRectF bounds = treeBounds();
    if (tree_->size() > 0 && !bounds.isEmpty()) {
        painter.save();
        // Moves the tree from its place in the widget to its place in the picture. The clip set
        // next is in the shifted coordinates, which is why it can use bounds directly.
        painter.translate(QPointF(at.x() + 8, y) - bounds.topLeft());
        painter.setClipRect(bounds);
        drawTree(painter, bounds);
        painter.restore();
    }
    y += bounds.height() + 8;
    const QFontMetricsF metrics(painter.font());
    if (tree_->truncation() != TreeTruncation::None) {
        painter.setPen(kText);
        painter.drawText(QRectF(at.x() + 8, y, size.width() - 16, metrics.height()), Qt::AlignLeft, note());
    }
    drawLegend(painter, QPointF(at.x() + 8, at.y() + size.height() - 8 - legendSize(metrics).height()));
    painter.restore();
    // Left set, the flag would hide the selection the next time the window is painted.
    picture_ = false;
}

bool SearchTreeView::exportPng(const QString& path, QString* reason) const {
    // Twice the screen's resolution, so that the picture stays sharp in print.
    const QSize pixels = pictureSize({}).toSize();
    // Twice the pixels with a device ratio of 2 lets the painter keep logical units: a picture of
    // 400 by 300 is painted as such into 800 by 600 pixels.
    QImage image(pixels * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is written out.
        QPainter painter(&image);
        paintPicture(painter, QPointF(0, 0), {});
    }
    // Writes to a temporary file that replaces the target at commit, so a failure on the way
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        if (reason) *reason = file.errorString();
        return false;
    }
    return true;
}

bool SearchTreeView::exportSvg(const QString& path, const QString& title, QString* reason) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason) *reason = file.errorString();
        return false;
    }
    QSvgGenerator generator;
    const QSizeF pictured = pictureSize({});
    generator.setOutputDevice(&file);
    generator.setSize(pictured.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), pictured));
    generator.setTitle(title);
    {
        // The generator finishes writing when the painter ends, so the painter must be gone before
        // the file is committed.
        QPainter painter(&generator);
        // The painter is inactive if the generator could not start. Returning here skips the
        // commit, so the target is not replaced.
        if (!painter.isActive()) {
            if (reason) *reason = file.errorString();
            return false;
        }
        paintPicture(painter, QPointF(0, 0), {});
    }
    if (!file.commit()) {
        if (reason) *reason = file.errorString();
        return false;
    }
    return true;
}

// ---- Input ----

void SearchTreeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A view the user has zoomed or panned keeps its scale and offset when the window changes
    // size.
    if (followsSize_) fitToWindow();
}

void SearchTreeView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ShiftModifier) {
        // Some platforms report a wheel turned with Shift as horizontal movement, so the two
        // directions are added and either one pans sideways.
        panBy(QPointF(delta.y() + delta.x(), 0) / 2);
    } else {
        // One notch is 120 units and gives a factor of 1.2. The power makes part notches add up:
        // two of 60 give the same as one of 120, and turning back restores the scale.
        if (delta.y() != 0) zoomAt(std::pow(1.2, delta.y() / 120.0), event->position());
        if (delta.x() != 0) panBy(QPointF(delta.x() / 2.0, 0));
    }
    event->accept();
}

void SearchTreeView::mousePressEvent(QMouseEvent* event) {
    // Emitted for any button, before the test for the left one.
    emit activated();
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    // Two points are kept: pressAt_ stays for the drag threshold, while dragFrom_ moves along with
    // the drag.
    pressAt_ = dragFrom_ = event->position();
}

void SearchTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF now = event->position();
    // Small shakes of the hand still count as a click. Horizontal and vertical movement are added,
    // so 3 pixels across and 1 down start a drag.
    if (!dragging_ && (now - pressAt_).manhattanLength() >= kDragStart) {
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (dragging_) {
        // The first pan includes the distance covered before the threshold, since dragFrom_ is
        // still the press point; the tree doesn't lag behind the cursor.
        panBy(now - dragFrom_);
        dragFrom_ = now;
    }
}

void SearchTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // The end of a drag stops here, so it neither selects nor unfolds the node that happens to lie
    // under the cursor.
    if (dragging_) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    const std::uint32_t node = nodeAt(event->position());
    if (node == kNoTreeNode) return;
    if (layout_.hidesChildren(node)) setCollapsed(node, false);
    select(node);
}

void SearchTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the two has selected the node; the second closes its subtree again.
    const std::uint32_t node = nodeAt(event->position());
    // The root is never folded from here. This event comes in place of a second press, so pressed_
    // stays false and the release that follows is ignored; otherwise that release would unfold the
    // node again.
    if (node != kNoTreeNode && node != 0 && layout_.firstChild(node) != kNoTreeNode && !layout_.isCollapsed(node)) {
        setCollapsed(node, true);
    }
}

// Gives the node an arrow key leads to, or the same node where there is none that way.
std::uint32_t SearchTreeView::neighbour(std::uint32_t node, int key) const {
    // With no selection, or one hidden by a fold or not yet revealed, the walk begins at the root.
    if (node == kNoTreeNode || !layout_.shows(node)) return 0;
    const std::uint32_t parent = tree_->node(node).parent;
    switch (key) {
    case Qt::Key_Up: return parent == kNoTreeNode ? node : parent;
    case Qt::Key_Down: {
        const std::uint32_t child = layout_.hidesChildren(node) ? kNoTreeNode : layout_.firstChild(node);
        return child == kNoTreeNode ? node : child;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (parent == kNoTreeNode) return node;
        std::uint32_t before = kNoTreeNode;
        // The siblings are linked forwards only, so the one before is found by walking from the
        // first child and remembering the last one passed.
        for (std::uint32_t c = layout_.firstChild(parent); c != kNoTreeNode; c = layout_.nextSibling(c)) {
            if (c == node) {
                const std::uint32_t after = layout_.nextSibling(c);
                if (key == Qt::Key_Left) return before == kNoTreeNode ? node : before;
                return after == kNoTreeNode ? node : after;
            }
            before = c;
        }
        return node;
    }
    default: return node;
    }
}

void SearchTreeView::keyPressEvent(QKeyEvent* event) {
    // With Ctrl the arrows walk the tree from the selected node (parent, first child, the
    // siblings either side), and Enter opens or closes its subtree; without, they pan.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const std::uint32_t next = neighbour(selected_, event->key());
            ensureVisible(next);
            select(next);
            event->accept();
            return;
        }
        // Other keys pressed with Ctrl go on to the handling below, so Ctrl with plus or minus
        // zooms too.
        default: break;
        }
    }
    // Stands outside the Ctrl branch, so Enter opens or closes the subtree with or without it. On
    // a leaf or an open root nothing changes, but the key still counts as handled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selected_ != kNoTreeNode) {
        if (layout_.hidesChildren(selected_)) {
            setCollapsed(selected_, false);
        } else if (selected_ != 0 && layout_.firstChild(selected_) != kNoTreeNode) {
            setCollapsed(selected_, true);
        }
        event->accept();
        return;
    }
    const double stepX = width() / 8.0;
    const double stepY = height() / 8.0;
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    // The drawing moves against the arrow: Left shifts it to the right, which brings what lies on
    // the left into view.
    case Qt::Key_Left: panBy(QPointF(stepX, 0)); break;
    case Qt::Key_Right: panBy(QPointF(-stepX, 0)); break;
    case Qt::Key_Up: panBy(QPointF(0, stepY)); break;
    case Qt::Key_Down: panBy(QPointF(0, -stepY)); break;
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign, so this spares the user Shift.
    // The factor 1.25 is undone exactly by the 0.8 of minus, limits aside.
    case Qt::Key_Equal: zoomAt(1.25, centre); break;
    case Qt::Key_Minus: zoomAt(0.8, centre); break;
    case Qt::Key_0: fitToWindow(); break;
    // Returns before accept(), so the base class can pass an unused key on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void SearchTreeView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Covers focus gained from the keyboard. A click that also brings focus can emit the signal
    // twice, so receivers should expect repeats.
    emit activated();
}
