/*
 * Draws a square grid of language pairs shaded by similarity index and turns mouse and keyboard
 * input into pairs of database positions. Three numberings meet here: a database position, an
 * index into m_map.positions, by which the matrix and labels are read too, and a place in
 * m_map.order, which is the row or column on screen. Painting and hit testing both measure with
 * geometry(), so a click finds the cell that was drawn. Mouse and keyboard share hover(), which
 * announces changes. A click or Enter only emits pairClicked; the mark moves when setPicked is
 * called.
 */
#include "gui/screens/languagemap.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quendra {

namespace {

// The mark of the picked pair: orange stands out on every shade of blue.
const QColor PickedColour(230, 85, 13);

}  // namespace

LanguageMapView::LanguageMapView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picLanguageMap"));
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// The entries of map.order must be valid indices into map.positions, and labels needs an entry for
// each of them, since painting indexes both unchecked.
void LanguageMapView::setMap(LanguageMap map, QStringList labels)
{
    m_map = std::move(map);
    m_labels = std::move(labels);
    // The inverse of order. With positions {4, 7, 9} and order {2, 0, 1} it becomes {1, 2, 0}, so
    // placeOf(9) is 0, the first row.
    m_placeInOrder.assign(m_map.positions.size(), -1);
    for (size_t place = 0; place < m_map.order.size(); ++place)
        m_placeInOrder[size_t(m_map.order[place])] = int(place);
    // Both belong to the old map: a cursor kept from a larger one would index past the end of the
    // new order.
    m_hovered.reset();
    m_cursor.reset();
    update();
}

void LanguageMapView::setPicked(int first, int second)
{
    // Kept as database positions, not places, so the marks still fit after setMap brings another
    // order.
    m_picked[0] = first;
    m_picked[1] = second;
    update();
}

int LanguageMapView::placeOf(int position) const
{
    const auto found = std::find(m_map.positions.begin(), m_map.positions.end(), position);
    return found == m_map.positions.end() ? -1 : m_placeInOrder[size_t(found - m_map.positions.begin())];
}

LanguageMapView::Geometry LanguageMapView::geometry() const
{
    // The cell of 0 that an empty map leaves here is what pairAt tests before it divides.
    Geometry shape;
    const int count = int(m_map.order.size());
    if (count == 0)
        return shape;
    const int side = std::min(width(), height());
    // Labels as tall as a cell allows, within what stays readable.
    shape.font = font();
    // The label width depends on the font, so this first estimate allows three extra cells for it.
    // With a side of 400 pixels, 30 languages give 400 / 33 - 1 = 11, while 50 give 6, raised to
    // 7.
    shape.font.setPixelSize(std::clamp(side / (count + 3) - 1, 7, 11));
    const QFontMetrics metrics(shape.font);
    int widest = 0;
    for (const QString &label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    shape.labelRoom = widest + 4;
    // At least one pixel, so the divisions in pairAt hold however many languages there are. With a
    // side of 400, labels taking 24 and 30 languages, a cell is 376 / 30 = 12 pixels, and the
    // remaining 16 stay blank.
    shape.cell = std::max(1, (side - shape.labelRoom) / count);
    return shape;
}

std::optional<std::pair<int, int>> LanguageMapView::pairAt(QPoint point) const
{
    const Geometry shape = geometry();
    const int count = int(m_map.order.size());
    // The label area must be ruled out before dividing: integer division rounds towards zero, so
    // with labelRoom 24 and cell 12 a point at 20 would give -4 / 12 = 0 and pass for the first
    // cell.
    if (shape.cell == 0 || point.x() < shape.labelRoom || point.y() < shape.labelRoom)
        return std::nullopt;
    const int column = (point.x() - shape.labelRoom) / shape.cell;
    const int row = (point.y() - shape.labelRoom) / shape.cell;
    if (column >= count || row >= count)
        return std::nullopt;
    return std::pair{m_map.positions[size_t(m_map.order[size_t(row)])],
                     m_map.positions[size_t(m_map.order[size_t(column)])]};
}

QRect LanguageMapView::cellOf(int first, int second) const
{
    const int row = placeOf(first);
    const int column = placeOf(second);
    if (row < 0 || column < 0)
        return {};
    const Geometry shape = geometry();
    return {shape.labelRoom + column * shape.cell, shape.labelRoom + row * shape.cell, shape.cell, shape.cell};
}

void LanguageMapView::paintEvent(QPaintEvent *)
{
    const int count = int(m_map.order.size());
    if (count == 0)
        return;
    const Geometry shape = geometry();
    QPainter painter(this);
    const int closest = m_map.matrix.closestIndex();
    const int farthest = m_map.matrix.farthestIndex();
    // Cells with room for it show their index too, white on the dark ones.
    const QFontMetrics metrics(shape.font);
    // Three digits and a small margin must fit: if "000" is 18 pixels wide, the numbers appear
    // from a cell of 22 on.
    const bool numbered = shape.cell >= metrics.horizontalAdvance(QStringLiteral("000")) + 4;
    painter.setFont(shape.font);
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < count; ++column) {
            const int index = m_map.matrix.index(m_map.order[size_t(row)], m_map.order[size_t(column)]);
            const ShadeColour shade = SimilarityShade(index, closest, farthest);
            const QRect cell(shape.labelRoom + column * shape.cell, shape.labelRoom + row * shape.cell, shape.cell,
                             shape.cell);
            painter.fillRect(cell, QColor(shade.red, shade.green, shade.blue));
            if (numbered) {
                // Perceived brightness in thousandths, which keeps the sum in integers. A shade of
                // 8, 48, 107 gives 42766, below 128000, so its number is white.
                const bool dark = shade.red * 299 + shade.green * 587 + shade.blue * 114 < 128 * 1000;
                painter.setPen(dark ? Qt::white : Qt::black);
                painter.drawText(cell, Qt::AlignCenter, QString::number(index));
            }
        }
    }

    // The labels: the picked languages' in bold and in the mark's colour.
    QFont pickedFont = shape.font;
    pickedFont.setBold(true);
    for (int place = 0; place < count; ++place) {
        const int position = m_map.positions[size_t(m_map.order[size_t(place)])];
        const bool picked = position == m_picked[0] || position == m_picked[1];
        painter.setFont(picked ? pickedFont : shape.font);
        painter.setPen(picked ? PickedColour : palette().color(QPalette::WindowText));
        const QString &label = m_labels[m_map.order[size_t(place)]];
        const int middle = shape.labelRoom + place * shape.cell + shape.cell / 2;
        // After the quarter turn the ascent reaches left of the baseline and the descent right of
        // it. Ascent 9 and descent 3 put the baseline 3 right of the middle, so the label spans 6
        // pixels on both sides.
        const int baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QRect(0, middle - shape.cell, shape.labelRoom - 3, 2 * shape.cell), Qt::AlignRight | Qt::AlignVCenter,
                         label);
        painter.save();
        painter.translate(baseline, shape.labelRoom - 3);
        painter.rotate(-90);
        painter.drawText(0, 0, label);
        painter.restore();
    }

    // The keyboard's cell, dashed.
    if (m_cursor) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the size given, hence the - 1 to stay
        // inside the cell.
        painter.drawRect(shape.labelRoom + m_cursor->second * shape.cell, shape.labelRoom + m_cursor->first * shape.cell,
                         shape.cell - 1, shape.cell - 1);
    }

    // The picked pair, both ways round; a language picked alone marks its own cell.
    if (m_picked[0] >= 0 || m_picked[1] >= 0) {
        // A missing language is replaced by the other one: {-1, 5} becomes 5 and 5, a cell on the
        // diagonal. A language that is not on the map gives an empty rectangle, skipped below.
        const int first = m_picked[0] >= 0 ? m_picked[0] : m_picked[1];
        const int second = m_picked[1] >= 0 ? m_picked[1] : m_picked[0];
        painter.setPen(QPen(PickedColour, 2));
        painter.setBrush(Qt::NoBrush);
        for (const QRect &cell : {cellOf(first, second), cellOf(second, first)}) {
            if (!cell.isEmpty())
                painter.drawRect(cell.adjusted(-1, -1, 0, 0));
        }
    }
}

void LanguageMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (const auto pair = pairAt(event->position().toPoint()))
        emit pairClicked(pair->first, pair->second);
}

void LanguageMapView::mouseMoveEvent(QMouseEvent *event)
{
    hover(pairAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void LanguageMapView::leaveEvent(QEvent *event)
{
    hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void LanguageMapView::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_map.order.size());
    const int key = event->key();
    const bool move = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool offer = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Keys without a use here go to the base class, which leaves them for the parent widget; on an
    // empty map this includes the arrows and Enter.
    if (count == 0 || !(move || offer))
        return QWidget::keyPressEvent(event);
    // The first key starts from the picked pair and acts at once: with row 3 and column 5 picked,
    // Right leads to column 6, and Enter offers the picked pair itself. A language not picked or
    // not on the map counts as place 0.
    if (!m_cursor) {
        const int row = placeOf(m_picked[0]);
        const int column = placeOf(m_picked[1]);
        m_cursor = std::pair{std::max(row, 0), std::max(column, 0)};
    }
    // References into m_cursor, so the steps below move the stored cursor. They stop at the edges
    // without wrapping round.
    auto &[row, column] = *m_cursor;
    if (key == Qt::Key_Left)
        column = std::max(column - 1, 0);
    else if (key == Qt::Key_Right)
        column = std::min(column + 1, count - 1);
    else if (key == Qt::Key_Up)
        row = std::max(row - 1, 0);
    else if (key == Qt::Key_Down)
        row = std::min(row + 1, count - 1);
    const std::pair pair{m_map.positions[size_t(m_map.order[size_t(row)])],
                         m_map.positions[size_t(m_map.order[size_t(column)])]};
    update();
    if (offer)
        emit pairClicked(pair.first, pair.second);
    else
        hover(pair);
}

void LanguageMapView::focusOutEvent(QFocusEvent *event)
{
    m_cursor.reset();
    hover(std::nullopt);
    update();
    QWidget::focusOutEvent(event);
}

void LanguageMapView::hover(std::optional<std::pair<int, int>> pair)
{
    // Mouse moves within one cell arrive many times but are announced once.
    if (pair == m_hovered)
        return;
    m_hovered = pair;
    emit pairHovered(pair ? pair->first : -1, pair ? pair->second : -1);
}

}  // namespace quendra
