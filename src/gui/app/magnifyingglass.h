#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

namespace quendra {

// The picture's size in pixels at 96 DPI.
inline constexpr QSize MagnifyingGlassSize{142, 246};

// Paints the magnifying glass into area, leaving everything around it untouched,
// so that it stands on whatever lies below.
void PaintMagnifyingGlass(QPainter &painter, const QRectF &area);

// The picture on a transparent background, devicePixelRatio times as many pixels.
QImage MagnifyingGlassImage(qreal devicePixelRatio = 1.0);

// Image1 on the main window: drawn afresh at every paint, so it stays sharp at
// any pixel density.
class MagnifyingGlass : public QWidget {
    Q_OBJECT
public:
    explicit MagnifyingGlass(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace quendra
