// Draws Anagram's background (beige paper, 446 x 328) and its window icon
// (three letter tiles, 64 x 64) as PNG files.
// Usage: anagram-art <output folder>   (run with QT_QPA_PLATFORM=offscreen)
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Smooth value noise on a grid of the given cell size, values in [0, 1].
class Noise {
public:
    // The grid holds two more points than whole cells fit in each direction, so at() can always
    // read the point right of and below the last pixel; for 446 x 328 with cell 90 that is 6
    // columns by 5 rows.
    Noise(int width, int height, double cell, quint32 seed) : m_cell(cell)
    {
        m_columns = int(width / cell) + 2;
        m_rows = int(height / cell) + 2;
        // Seeding the generator makes the noise, and so each picture, the same on every run.
        QRandomGenerator random(seed);
        m_values.resize(size_t(m_columns * m_rows));
        for (double &v : m_values)
            v = random.generateDouble();
    }
    // The point's cell is found by dividing by the cell size; its four corner values are blended
    // with the smoothed fractions, first across x, then across y.
    double at(double x, double y) const
    {
        const double gx = x / m_cell, gy = y / m_cell;
        // int() truncates toward zero, which is the floor only for the non-negative coordinates
        // paper() passes.
        const int x0 = int(gx), y0 = int(gy);
        const double fx = smooth(gx - x0), fy = smooth(gy - y0);
        const double a = value(x0, y0), b = value(x0 + 1, y0), c = value(x0, y0 + 1), d = value(x0 + 1, y0 + 1);
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
    }

private:
    // The curve 3t^2 - 2t^3 keeps 0 and 1 fixed and has zero slope at both, so the blend shows no
    // creases at cell borders.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    // Values are stored row by row, m_columns to a row.
    double value(int x, int y) const { return m_values[size_t(y * m_columns + x)]; }
    double m_cell;
    int m_columns, m_rows;
    std::vector<double> m_values;
};

// Beige paper: a warm ground, cloudy fibres at a few scales, fine grain and
// a few longer fibres, slightly darker toward the edges.
QImage paper(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Three scales with fixed seeds: broad clouds every 90 pixels, middle every 24 and fine every
    // 5.
    const Noise broad(width, height, 90, 11), middle(width, height, 24, 12), fine(width, height, 5, 13);
    QRandomGenerator grain(14);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The weights sum to 1, so cloud stays within [0, 1].
            const double cloud = 0.5 * broad.at(x, y) + 0.3 * middle.at(x, y) + 0.2 * fine.at(x, y);
            const double dx = (x - width / 2.0) / (width / 2.0), dy = (y - height / 2.0) / (height / 2.0);
            // Edge falls from 1 at the centre to 0.88 at the corners, where dx and dy are both
            // plus or minus 1.
            const double edge = 1.0 - 0.06 * (dx * dx + dy * dy);
            // Speck is an independent offset in [-5, 5] per pixel, the fine grain, added after
            // shading.
            const double speck = (grain.generateDouble() - 0.5) * 10.0;
            // Shade runs from 0.90 to 1.02 before the edge darkening; with cloud 0.5 at the centre
            // the red channel is 238 x 0.96 = 228.5 before the speck.
            const double shade = (0.90 + 0.12 * cloud) * edge;
            // Clamping keeps channels in 0 to 255 when the speck or a shade above 1 pushes past
            // the range.
            auto channel = [&](double base) { return std::clamp(int(base * shade + speck), 0, 255); };
            line[x] = qRgb(channel(238), channel(224), channel(194));
        }
    }
    // Long, faint fibres.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator fibres(15);
    // The fibres use their own seeded generator, so they too land in the same places on every run.
    for (int i = 0; i < 140; ++i) {
        const QPointF start(fibres.bounded(width), fibres.bounded(height));
        const double angle = fibres.generateDouble() * 2 * M_PI;
        const double length = 6 + fibres.generateDouble() * 18;
        QPainterPath path(start);
        const QPointF end = start + QPointF(std::cos(angle), std::sin(angle)) * length;
        // The bend point is moved up to 2 pixels off the midpoint, so each fibre curves slightly.
        const QPointF bend = (start + end) / 2 + QPointF(fibres.generateDouble() * 4 - 2, fibres.generateDouble() * 4 - 2);
        path.quadTo(bend, end);
        const bool dark = fibres.bounded(2) == 0;
        // Half the fibres are dark and half light, both mostly transparent and thinner than a
        // pixel, so they stay faint.
        p.setPen(QPen(dark ? QColor(150, 120, 80, 40) : QColor(255, 250, 235, 70), 0.8));
        p.drawPath(path);
    }
    return image;
}

// The window icon: three tiles with scrambled letters, stepping down.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Tile is 0.42 of the size; at 64 that is 26.88, and the third tile starts at x 37.12, so its
    // right edge reaches 64.0.
    const double tile = size * 0.42;
    const QString letters = QStringLiteral("TAC");
    const QColor colours[] = {QColor(176, 40, 40), QColor(40, 110, 170), QColor(60, 140, 60)};
    for (int i = 0; i < 3; ++i) {
        // Each tile steps 0.27 of the size right and 0.2 down, so the tiles overlap, each later
        // one drawn over the one before.
        const QRectF r(size * 0.04 + i * size * 0.27, size * 0.08 + i * size * 0.2, tile, tile);
        QPainterPath shape;
        shape.addRoundedRect(r, tile * 0.18, tile * 0.18);
        // The shadow is the same shape moved 1.5 right and 2 down, filled before the tile so the
        // tile covers most of it.
        p.fillPath(shape.translated(1.5, 2), QColor(0, 0, 0, 110));
        QLinearGradient body(r.topLeft(), r.bottomLeft());
        body.setColorAt(0, QColor(255, 244, 214));
        body.setColorAt(1, QColor(222, 196, 140));
        p.fillPath(shape, body);
        p.setPen(QPen(QColor(120, 90, 40), 1.2));
        p.drawPath(shape);
        QFont f(QStringLiteral("DejaVu Serif"));
        // The letter is 0.72 of the tile height: 19 pixels for the 64 pixel icon.
        f.setPixelSize(int(tile * 0.72));
        f.setBold(true);
        p.setFont(f);
        p.setPen(colours[i]);
        // Tile i shows the i-th letter of letters, with the i-th colour of colours.
        p.drawText(r, Qt::AlignCenter, letters.mid(i, 1));
    }
    return image;
}

bool save(const QImage &image, const QDir &folder, const char *name)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    // On failure the path goes to standard error; on success it is printed to standard output.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: anagram-art <output folder>\n");
        return 2;
    }
    // mkpath(".") creates the output folder itself, with any missing parents; if it cannot, the
    // tool exits with 1 before drawing.
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    bool ok = save(paper(446, 328), folder, "paper.png");
    // The save comes first in the condition, so the icon is still written when the paper failed.
    ok = save(icon(64), folder, "icon.png") && ok;
    return ok ? 0 : 1;
}
