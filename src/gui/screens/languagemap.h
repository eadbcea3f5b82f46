#pragma once

#include "core/statistics/similarity.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace quendra {

// The browsing screen's map of all stored languages: the similarity index of
// every pair as a shaded square, close languages side by side, the two picked
// languages marked. A click on a cell offers that pair; the screen's selectors
// stay the way to pick. From the keyboard the arrows move a cursor over the
// cells, from the picked pair on, and Enter or Space offers its pair.
class LanguageMapView : public QWidget {
    Q_OBJECT
public:
    explicit LanguageMapView(QWidget *parent);

    // The map to draw, with a short label (the code) per language on it, by
    // place in map.positions.
    void setMap(LanguageMap map, QStringList labels);
    const LanguageMap &map() const { return m_map; }
    // The languages picked in the two selectors, by database position; -1 for none.
    void setPicked(int first, int second);

    // The database positions of the cell's row and column languages; nullopt
    // off the cells.
    std::optional<std::pair<int, int>> pairAt(QPoint point) const;
    // Where the cell of two database positions is drawn; empty when either is
    // not on the map.
    QRect cellOf(int first, int second) const;

signals:
    void pairClicked(int first, int second);
    // The pair under the mouse; -1 and -1 when it leaves the cells.
    void pairHovered(int first, int second);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Geometry {
        int cell = 0;       // the side of a cell in pixels
        int labelRoom = 0;  // left of the cells and above them
        QFont font;         // of the labels
    };
    Geometry geometry() const;
    int placeOf(int position) const;  // in the order; -1 when not on the map
    void hover(std::optional<std::pair<int, int>> pair);

    LanguageMap m_map;
    QStringList m_labels;
    std::vector<int> m_placeInOrder;  // by place in m_map.positions
    int m_picked[2] = {-1, -1};
    std::optional<std::pair<int, int>> m_hovered;
    std::optional<std::pair<int, int>> m_cursor;  // the keyboard's cell: row and column place in the order
};

}  // namespace quendra
