/*
 * Draws a magnifying glass with QPainter from fixed coordinates, with no image file behind it.
 * PaintMagnifyingGlass maps the 142 x 246 drawing onto the wanted area, then paints the handle and
 * the lens over it. Both the widget's paintEvent and MagnifyingGlassImage go through it, so the
 * window and the image show the same picture.
 */
#include "gui/app/magnifyingglass.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quendra {

namespace {

// The drawing is made on a 142 x 246 grid: lens on top, handle hanging below.
constexpr QPointF LensCentre{71.0, 70.0};
// The rim is the ring between the two radii, 10 units wide. Its lowest point lies at 70 + 64 =
// 134, below the neck's top at 130, so the two overlap without a gap.
constexpr qreal RimOuter = 64.0;
constexpr qreal RimInner = 54.0;

QLinearGradient Metal(QPointF from, QPointF to)
{
    QLinearGradient metal(from, to);
    metal.setColorAt(0.0, QColor(236, 238, 242));
    metal.setColorAt(0.45, QColor(170, 176, 186));
    metal.setColorAt(1.0, QColor(96, 102, 114));
    return metal;
}

void PaintHandle(QPainter &painter)
{
    const QColor outline(48, 40, 36);

    // The neck joining rim and handle.
    const QRectF neck(62.0, 130.0, 18.0, 30.0);
    painter.setPen(QPen(outline, 1.2));
    painter.setBrush(Metal(neck.topLeft(), neck.topRight()));
    painter.drawRect(neck);

    // The wooden grip, lit from the left.
    const QRectF grip(56.0, 156.0, 30.0, 86.0);
    QLinearGradient wood(grip.topLeft(), grip.topRight());
    wood.setColorAt(0.0, QColor(96, 52, 24));
    wood.setColorAt(0.35, QColor(168, 98, 48));
    wood.setColorAt(1.0, QColor(78, 40, 18));
    painter.setBrush(wood);
    painter.drawRoundedRect(grip, 12.0, 12.0);

    // Grooves of the grip.
    painter.setPen(QPen(QColor(60, 32, 14, 170), 1.6));
    for (qreal y : {178.0, 186.0, 194.0})
        painter.drawLine(QPointF(grip.left() + 2.0, y), QPointF(grip.right() - 2.0, y));

    // The ferrule where neck and grip meet.
    const QRectF ferrule(54.0, 152.0, 34.0, 10.0);
    // Painted last because it hides the joint: it covers 152 to 162, where the neck ends at 160
    // and the grip begins at 156.
    painter.setPen(QPen(outline, 1.2));
    painter.setBrush(Metal(ferrule.topLeft(), ferrule.topRight()));
    painter.drawRoundedRect(ferrule, 3.0, 3.0);
}

void PaintLens(QPainter &painter)
{
    // The glass: faintly blue and see-through, lighter towards its centre.
    QRadialGradient glass(LensCentre - QPointF(14.0, 16.0), RimInner * 1.3);
    glass.setColorAt(0.0, QColor(235, 246, 255, 70));
    glass.setColorAt(0.7, QColor(160, 200, 236, 110));
    glass.setColorAt(1.0, QColor(98, 150, 208, 160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawEllipse(LensCentre, RimInner, RimInner);

    // A glint on the upper left of the glass.
    QPen glint(QColor(255, 255, 255, 200), 7.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(glint);
    painter.setBrush(Qt::NoBrush);
    const qreal glintRadius = RimInner - 12.0;
    const QRectF glintCircle(LensCentre.x() - glintRadius, LensCentre.y() - glintRadius, 2 * glintRadius,
                             2 * glintRadius);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: this one
    // runs from 105 to 160 degrees, the short one below from 172 to 180.
    painter.drawArc(glintCircle, 105 * 16, 55 * 16);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 4.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(glintCircle, 172 * 16, 8 * 16);

    // The metal rim, a ring with a dark edge inside and out.
    QPainterPath ring;
    ring.addEllipse(LensCentre, RimOuter, RimOuter);
    ring.addEllipse(LensCentre, RimInner, RimInner);
    // With the odd-even rule the inner circle, enclosed twice, stays unfilled; otherwise the metal
    // could cover the glass.
    ring.setFillRule(Qt::OddEvenFill);
    painter.setPen(QPen(QColor(48, 50, 58), 1.5));
    painter.setBrush(Metal(LensCentre - QPointF(RimOuter, RimOuter), LensCentre + QPointF(RimOuter, RimOuter)));
    painter.drawPath(ring);
}

}  // namespace

void PaintMagnifyingGlass(QPainter &painter, const QRectF &area)
{
    // Brings the caller's pen, brush, hints and transformation back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    // Width and height scale separately: 284 x 492 doubles both, and an area of other proportions
    // stretches the picture.
    painter.scale(area.width() / MagnifyingGlassSize.width(), area.height() / MagnifyingGlassSize.height());
    // The handle goes first so that the rim covers the top edge of the neck.
    PaintHandle(painter);
    PaintLens(painter);
    painter.restore();
}

QImage MagnifyingGlassImage(qreal devicePixelRatio)
{
    QImage image(MagnifyingGlassSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, so that painting stays in 142 x 246 units: at ratio 2 the
    // image has 284 x 492 pixels and the area below is still right.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels, which would show through around the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintMagnifyingGlass(painter, QRectF(QPointF(0, 0), QSizeF(MagnifyingGlassSize)));
    return image;
}

MagnifyingGlass::MagnifyingGlass(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setFixedSize(MagnifyingGlassSize);
}

void MagnifyingGlass::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintMagnifyingGlass(painter, rect());
}

}  // namespace quendra
