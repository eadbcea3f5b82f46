/*
 * Draws a similarity matrix as an SVG text, appended piece by piece. The layout is worked out
 * first from the label lengths and the number of languages; left, top and scaleTop then place
 * whatever follows: title, labels, cells and scale. The order list turns a place in the grid into
 * a position, and that position indexes both the labels and the matrix, so it must be valid in
 * both. Cells and scale take their shades from the same two ends, the closest and the farthest
 * index.
 */
#include "cli/similaritypicture.h"

#include <QLatin1String>

#include <algorithm>

namespace quendra::cli {

namespace {

// Sizes in pixels. No font's widths are at hand, so a label's room is
// reckoned from its length, generously.
constexpr int Margin = 12;
constexpr int Cell = 24;
constexpr int LabelFont = 12;
// Pixels reckoned for one character, 0.6 of LabelFont: 12 * 0.6 = 7.2. The title's width below
// uses the same share, so a change of LabelFont needs a change here.
constexpr double LabelCharacter = 7.2;
constexpr int TitleFont = 15;
// Must be at least 2, because the scale divides by one less than this.
constexpr int ScaleSteps = 12;

QString Escaped(const QString &text)
{
    // toHtmlEscaped leaves the apostrophe alone. It is replaced afterwards, since the ampersand of
    // its own escape would otherwise be escaped again.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString Fill(ShadeColour colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red).arg(colour.green).arg(colour.blue);
}

// Dark cells take white numbers.
bool IsDark(ShadeColour colour)
{
    // The weights add up to 1000, which keeps the brightness in whole numbers; the border is 128
    // of 255. Red 200 alone gives 59800 and is dark, green 255 alone gives 149685 and is not.
    return colour.red * 299 + colour.green * 587 + colour.blue * 114 < 128 * 1000;
}

}  // namespace

QString SimilarityPicture(const SimilarityMatrix &matrix, const std::vector<int> &order, const QStringList &labels,
                          const QString &title)
{
    const int count = int(order.size());
    // Measured before escaping, as an escaped ampersand still shows as one character.
    qsizetype longest = 0;
    for (int position : order)
        longest = std::max(longest, labels[position].size());
    // For a longest label of 10 characters this is 72 + 8 = 80, so left is 92 and top is 12 + 15 +
    // 10 + 80 = 117. The same room serves both sides, because the labels on top are the same ones
    // turned upright.
    const int labelRoom = int(double(longest) * LabelCharacter) + 8;
    const int left = Margin + labelRoom;
    const int top = Margin + TitleFont + 10 + labelRoom;
    const int grid = count * Cell;
    const int scaleTop = top + grid + 14;
    // A long title may need more than the grid: 40 characters take 12 + 360 + 12 = 384 pixels.
    const int width = std::max(left + grid + Margin, Margin + int(double(title.size()) * TitleFont * 0.6) + Margin);
    const int height = scaleTop + Cell + LabelFont + 8 + Margin;
    const int closest = matrix.closestIndex();
    const int farthest = matrix.farthestIndex();

    QString svg;
    svg += QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
               "font-family=\"Arial, Helvetica, sans-serif\">\n")
               .arg(width)
               .arg(height);
    svg += QStringLiteral("<title>%1</title>\n").arg(Escaped(title));
    svg += QStringLiteral("<rect width=\"%1\" height=\"%2\" fill=\"white\"/>\n").arg(width).arg(height);
    // The title is filled in last, so a percent sign and digit in it cannot be taken for a place
    // still to fill. The labels below are handled alike.
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" font-weight=\"bold\">%4</text>\n")
               .arg(Margin)
               .arg(Margin + TitleFont)
               .arg(TitleFont)
               .arg(Escaped(title));

    for (int place = 0; place < count; ++place) {
        const QString label = Escaped(labels[order[size_t(place)]]);
        const int middle = place * Cell + Cell / 2;
        // SVG places text by its baseline, so a third of the font size, 4 pixels, is added to
        // bring the letters to the middle of the row.
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"end\">%4</text>\n")
                   .arg(left - 6)
                   .arg(top + middle + LabelFont / 3)
                   .arg(LabelFont)
                   .arg(label);
        // Moved first and then turned about that point, so the label starts just above the grid
        // and reads upwards. The baseline is now upright, hence the third of the font size on x.
        svg += QStringLiteral("<text transform=\"translate(%1,%2) rotate(-90)\" font-size=\"%3\">%4</text>\n")
                   .arg(left + middle + LabelFont / 3)
                   .arg(top - 6)
                   .arg(LabelFont)
                   .arg(label);
    }

    for (int row = 0; row < count; ++row) {
        const int first = order[size_t(row)];
        // The full square is drawn, the diagonal included, so each pair of different languages
        // appears twice.
        for (int column = 0; column < count; ++column) {
            const int second = order[size_t(column)];
            const int index = matrix.index(first, second);
            const ShadeColour shade = SimilarityShade(index, closest, farthest);
            const int x = left + column * Cell;
            const int y = top + row * Cell;
            // Joined with + because labels may hold percent signs. Browsers show the title of a
            // group as a tooltip over the cell.
            svg += QLatin1String("<g><title>") + Escaped(labels[first]) + QStringLiteral(" \u2013 ")
                   + Escaped(labels[second]) + QLatin1String(": ") + QString::number(index) + QLatin1String("</title>");
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\"/>"
                                  "<text x=\"%5\" y=\"%6\" font-size=\"9\" text-anchor=\"middle\" fill=\"%7\">%8</text></g>\n")
                       .arg(x)
                       .arg(y)
                       .arg(Cell)
                       .arg(Fill(shade))
                       .arg(x + Cell / 2)
                       .arg(y + Cell / 2 + 3)
                       .arg(IsDark(shade) ? QLatin1String("white") : QLatin1String("black"))
                       .arg(index);
        }
    }

    // The scale: from the closest pair's index to the farthest's.
    const int stepWidth = Cell;
    for (int step = 0; step < ScaleSteps; ++step) {
        // Multiplied before dividing, so the last step lands on the farthest index exactly. From
        // 20 to 90, step 5 gives 20 + 350 / 11 = 51 and step 11 gives 90; dividing first would end
        // at 86.
        const int index = closest + (farthest - closest) * step / (ScaleSteps - 1);
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(left + step * stepWidth)
                   .arg(scaleTop)
                   .arg(stepWidth)
                   .arg(Cell / 2)
                   .arg(Fill(SimilarityShade(index, closest, farthest)));
    }
    const int scaleLabelY = scaleTop + Cell / 2 + LabelFont + 2;
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\">%4</text>\n")
               .arg(left)
               .arg(scaleLabelY)
               .arg(LabelFont)
               .arg(closest);
    // Anchored at its end, so the number closes flush with the right edge of the last step.
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"end\">%4</text>\n")
               .arg(left + ScaleSteps * stepWidth)
               .arg(scaleLabelY)
               .arg(LabelFont)
               .arg(farthest);
    svg += QLatin1String("</svg>");
    return svg;
}

}  // namespace quendra::cli
