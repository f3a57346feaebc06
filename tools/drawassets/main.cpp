// Draws the four splash pictures and the door and pen icons into a source tree.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

namespace {

// Drawn as the upper credit line on every splash picture.
const char *kCredit1 = "Tarrow Word Games";
const char *kCredit2 = "Version 1.0";

// Smooth value noise in [0, 1], fixed by its seed.
class Noise {
public:
    // The 4096 values are drawn from the seeded generator, so each seed gives the same texture on
    // every run.
    explicit Noise(quint32 seed)
    {
        QRandomGenerator g(seed);
        for (double &v : m_values)
            v = g.generateDouble();
    }
    double at(double x, double y) const
    {
        // std::floor, not truncation, keeps the cells right for negative coordinates, which
        // wordweave() reads one pixel outside the picture.
        const int xi = int(std::floor(x)), yi = int(std::floor(y));
        const double fx = x - xi, fy = y - yi;
        auto s = [](double t) { return t * t * (3 - 2 * t); };
        const double a = lattice(xi, yi), b = lattice(xi + 1, yi);
        const double c = lattice(xi, yi + 1), d = lattice(xi + 1, yi + 1);
        // The same smooth step as on a grid: blend across x on the top and bottom edges, then
        // between them across y.
        const double top = a + (b - a) * s(fx), bottom = c + (d - c) * s(fx);
        return top + (bottom - top) * s(fy);
    }
    // Each octave adds noise at 2.03 times the frequency and half the weight; dividing by the
    // summed weights keeps the result in [0, 1], e.g. 3 octaves sum to 0.875.
    double fbm(double x, double y, int octaves = 5) const
    {
        double sum = 0, amp = 0.5, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * at(x, y);
            norm += amp;
            x *= 2.03;
            y *= 2.03;
            amp *= 0.5;
        }
        return sum / norm;
    }

private:
    // Coordinates are hashed into one of the 4096 stored values, so the lattice has no bounds and
    // any integer point, negative ones too through the unsigned cast, has a value.
    double lattice(int x, int y) const { return m_values[(unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) % 4096]; }
    double m_values[4096];
};

int clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

void credits(QPainter &p, int width, int height, QColor colour, QColor shadow)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    p.setFont(f);
    const QRect line1(0, height - 29, width, 13), line2(0, height - 16, width, 13);
    p.setPen(shadow);
    p.drawText(line1.translated(1, 1), Qt::AlignCenter, kCredit1);
    p.drawText(line2.translated(1, 1), Qt::AlignCenter, kCredit2);
    p.setPen(colour);
    p.drawText(line1, Qt::AlignCenter, kCredit1);
    p.drawText(line2, Qt::AlignCenter, kCredit2);
}

QImage hangman()
{
    const int w = 400, h = 250;
    QImage img(w, h, QImage::Format_RGB32);
    Noise n(7);
    // Dark planks with a wavy grain and a few knots.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Five planks of 50 pixels; the plank index shifts the noise so neighbouring planks do
            // not share a grain.
            const int plank = y / 50;
            const double warp = 6 * n.fbm(x / 90.0, y / 40.0 + plank * 9, 3);
            double knot = 0;
            // % binds before +, so kx is 120 plus plank x 97 mod 260: 120 for plank 0, 314 for
            // plank 2, 151 for plank 3; ky is the plank's middle row.
            const double kx = 120 + plank * 97 % 260, ky = plank * 50 + 25;
            // Dividing the x distance by 2.2 stretches the knot sideways into an ellipse along the
            // grain.
            const double dist = std::hypot((x - kx) / 2.2, y - ky);
            if (dist < 40)
                knot = 4 * std::sin(dist / 2.5) * (1 - dist / 40);
            // The grain is a sine across rows, displaced by the wavy warp, the knot and fine
            // noise, so lines run along each plank.
            const double grain = std::sin((y + warp * 3 + knot) * 1.35 + n.at(x / 25.0, y / 3.0) * 2.5);
            const double tone = 0.5 + 0.5 * grain;
            const double shade = 0.8 + 0.4 * n.fbm(x / 140.0 + plank, y / 30.0, 3);
            double r = (52 + 26 * tone) * shade, g = (30 + 16 * tone) * shade, b = (16 + 8 * tone) * shade;
            // The first and last row of each plank are darkened to 45 percent.
            if (y % 50 == 0 || y % 50 == 49) { // the gap between two planks
                r *= 0.45; g *= 0.45; b *= 0.45;
            }
            img.setPixel(x, y, qRgb(clamp255(r), clamp255(g), clamp255(b)));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor chalk(236, 222, 190);
    QPen pen(chalk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The gallows: base, post, beam, brace.
    p.drawLine(QPointF(130, 150), QPointF(230, 150));
    p.drawLine(QPointF(150, 150), QPointF(150, 18));
    p.drawLine(QPointF(148, 18), QPointF(250, 18));
    p.drawLine(QPointF(150, 44), QPointF(176, 18));
    pen.setWidthF(2);
    p.setPen(pen);
    p.drawLine(QPointF(240, 18), QPointF(240, 42)); // rope
    // The hanging stick figure.
    pen.setWidthF(3);
    p.setPen(pen);
    p.drawEllipse(QPointF(240, 53), 11, 11);
    p.drawLine(QPointF(240, 64), QPointF(240, 104));
    p.drawLine(QPointF(240, 74), QPointF(224, 94));
    p.drawLine(QPointF(240, 74), QPointF(256, 94));
    p.drawLine(QPointF(240, 104), QPointF(228, 132));
    p.drawLine(QPointF(240, 104), QPointF(252, 132));
    // Title below.
    QFont f("DejaVu Serif");
    f.setBold(true);
    f.setPixelSize(50);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    const QRect title(0, 152, w, 58);
    p.setPen(QColor(20, 10, 4, 200));
    // The title's dark shadow is drawn 3 pixels right and down before the chalk text.
    p.drawText(title.translated(3, 3), Qt::AlignCenter, "Hangman");
    p.setPen(chalk);
    p.drawText(title, Qt::AlignCenter, "Hangman");
    credits(p, w, h, QColor(214, 196, 160), QColor(15, 8, 3));
    return img;
}

QImage wordweave()
{
    const int w = 400, h = 250;
    QImage img(w, h, QImage::Format_RGB32);
    Noise n(21);
    // A height field lit from the top left: a raised, pressed look.
    auto height = [&](double x, double y) { return n.fbm(x / 16.0, y / 16.0, 4) + 0.12 * n.at(x / 3.0, y / 3.0); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Central differences of the height field; the lambda is evaluated outside the picture
            // at the first and last pixel, which the noise allows.
            const double dx = height(x + 1, y) - height(x - 1, y);
            const double dy = height(x, y + 1) - height(x, y - 1);
            // Slopes rising toward the bottom right turn darker and those falling turn lighter, so
            // the surface looks lit from the top left.
            const double light = -(dx + dy) * 170;
            const double v = 204 + light + 10 * n.at(x / 60.0, y / 60.0);
            // Blue is 3 above red and green, a slight cool tint.
            img.setPixel(x, y, qRgb(clamp255(v), clamp255(v), clamp255(v + 3)));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A bevelled border.
    p.setPen(QPen(QColor(245, 245, 248), 3));
    p.drawLine(2, 2, w - 3, 2);
    p.drawLine(2, 2, 2, h - 3);
    p.setPen(QPen(QColor(120, 120, 124), 3));
    p.drawLine(2, h - 3, w - 3, h - 3);
    p.drawLine(w - 3, 2, w - 3, h - 3);
    // Typewriter letters: each struck on its own, a little off line and uneven in ink.
    QFont f("DejaVu Sans Mono");
    f.setBold(true);
    f.setPixelSize(50);
    p.setFont(f);
    const QString title = "Wordweave";
    const QFontMetrics fm(f);
    // Every letter is placed one 'W' advance plus 2 pixels after the last, so the nine letters of
    // the title are evenly spaced and centred as a whole.
    const int advance = fm.horizontalAdvance('W') + 2;
    int x = (w - advance * int(title.size())) / 2;
    QRandomGenerator g(5);
    for (QChar c : title) {
        // Each letter's baseline moves by -2 to +2 pixels and its ink is a grey from 10 to 49; the
        // seeded generator repeats them on every run.
        const int dy = int(g.bounded(5)) - 2;
        const int ink = 10 + int(g.bounded(40));
        p.setPen(QColor(255, 255, 255, 150)); // the pressed edge catches the light
        p.drawText(x + 1, 128 + dy + 1, QString(c));
        p.setPen(QColor(ink, ink, ink));
        p.drawText(x, 128 + dy, QString(c));
        x += advance;
    }
    // A woven rule under the title.
    for (int i = 0; i < 26; ++i) {
        const int bx = 70 + i * 10;
        p.fillRect(bx, 150 + (i % 2) * 4, 8, 4, QColor(40, 40, 40));
        p.fillRect(bx, 154 - (i % 2) * 4, 8, 4, QColor(150, 150, 150));
    }
    // A pale translucent panel behind the credits, from x 110 to 290, keeps the dark credit text
    // readable on the texture.
    p.fillRect(QRect(110, h - 31, w - 220, 28), QColor(235, 235, 238, 150));
    credits(p, w, h, QColor(30, 30, 30), QColor(255, 255, 255, 140));
    return img;
}

QImage wordSearch()
{
    const int w = 400, h = 250;
    QImage img(w, h, QImage::Format_RGB32);
    Noise n(99);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double turb = n.fbm(x / 70.0, y / 70.0, 6);
            // The absolute sine is near 0 along narrow bands; turbulence bends those bands into
            // veins.
            const double vein = std::abs(std::sin((x * 0.6 + y * 1.1) / 22.0 + turb * 9.0));
            const double fine = std::abs(std::sin((x * 1.3 - y * 0.4) / 9.0 + n.fbm(x / 30.0, y / 30.0, 4) * 7.0));
            double r = 12 + 14 * turb, g = 62 + 40 * turb, b = 36 + 18 * turb;
            // A high power of 1 - vein keeps light only close to the zero bands, so veins are
            // thin: up to 150 for main veins and 60 for fine ones.
            const double v = std::pow(1 - vein, 14) * 150 + std::pow(1 - fine, 30) * 60;
            r += v * 0.75;
            g += v;
            b += v * 0.8;
            img.setPixel(x, y, qRgb(clamp255(r), clamp255(g), clamp255(b)));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("DejaVu Serif");
    f.setItalic(true);
    f.setBold(true);
    f.setPixelSize(52);
    p.setFont(f);
    const QRect title(0, 60, w, 90);
    p.setPen(QColor(0, 20, 8, 190));
    p.drawText(title.translated(3, 3), Qt::AlignCenter, "Word Search");
    p.setPen(Qt::white);
    p.drawText(title, Qt::AlignCenter, "Word Search");
    // A thin gold frame, as on a polished slab.
    p.setPen(QPen(QColor(200, 180, 110), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, w - 12, h - 12));
    credits(p, w, h, QColor(230, 240, 232), QColor(0, 20, 8));
    return img;
}

QImage anagram()
{
    // 45 columns by 25 rows of 10 pixel blocks, which the loops read from map.
    const int w = 450, h = 250, block = 10;
    // The world, one character a block: '.' sea, 'G' green land, 'Y' dry land.
    static const char *map[] = {
        ".............................................",
        "......GGGGGGG.......GG.....GGGGGGGGGGGG......",
        "...GGGGGGGGGGGG...G..GGGGGGGGGGGGGGGGGGGGGG..",
        "..GGGGGGGGGGGGG.....GGGGGGGGGGGGGGGGGGGGGGGG.",
        "....GGGGGGGGGG.....GGGGGGGGGGGGGGGGGGGGGGG...",
        ".....GGGGGGGGG.....GGGGGYYYYYYGGGGGGGGGGG....",
        "......GGGGGGYY......YYYYYYYYYYYYYGGGGGGG.....",
        ".......GGGGY.......YYYYYYYYYYYYYYYGGGGG......",
        "........GGG........YYYYYYYYYY.YY..GGG.G......",
        ".........GG........YYYYYYGGG....G..GG.G......",
        "..........GGG.......GGGGGGG.......G..GG......",
        "...........GGGG.....GGGGGGG..........GG......",
        "...........GGGGGG....GGGGG..........G.G......",
        "............GGGGG....GGGGG.G.................",
        "............GGGGY....GGGG.G.........YYYY.....",
        ".............GGG.....GGY...........YYYYYY....",
        ".............GGG......G............YYYYYG....",
        ".............GG.....................GG....G..",
        ".............G...............................",
        ".............................................",
        ".............................................",
        ".............................................",
        ".............................................",
        ".............................................",
        ".............................................",
    };
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QRandomGenerator g(3);
    // The loops read map[row][col] for 25 rows and 45 columns, so each string must be at least 45
    // characters long.
    for (int row = 0; row < h / block; ++row) {
        for (int col = 0; col < w / block; ++col) {
            const char c = map[row][col];
            // Jitter lies in [-10, 10] and shifts each block's colour; it is drawn for every
            // block, so the seeded sequence stays the same.
            const int jitter = int(g.bounded(21)) - 10;
            // Any character other than 'G' or 'Y' is drawn as sea.
            QColor colour = c == 'G' ? QColor(48 + jitter, 150 + jitter, 58) : c == 'Y' ? QColor(226 + jitter / 2, 196 + jitter, 70)
                                                                                  : QColor(30, 80 + jitter, 180 + jitter);
            const QRect r(col * block, row * block, block, block);
            p.fillRect(r, colour);
            // A lighter top left and darker bottom right edge give each block its pixel look.
            p.fillRect(r.x(), r.y(), block, 1, colour.lighter(125));
            p.fillRect(r.x(), r.y(), 1, block, colour.lighter(125));
            // QRect's bottom() and right() are the last pixel inside, y + 9 and x + 9, so the dark
            // edge stays within the block.
            p.fillRect(r.x(), r.bottom(), block, 1, colour.darker(130));
            p.fillRect(r.right(), r.y(), 1, block, colour.darker(130));
        }
    }
    // Antialiasing is turned on only after the blocks, so they keep hard pixel edges and only the
    // title is smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(64);
    QPainterPath path;
    const QFontMetrics fm(f);
    const QString title = "Anagram";
    // The title's left edge centres its advance width; 140 is the baseline.
    path.addText((w - fm.horizontalAdvance(title)) / 2.0, 140, f, title);
    p.setPen(QPen(QColor(10, 25, 90), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The 7 pixel outline is stroked first and the white fill is drawn over it, so only the outer
    // half of the stroke shows as a border.
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
    credits(p, w, h, Qt::white, QColor(10, 25, 90));
    return img;
}

QImage door()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The doorway, dark inside a wooden frame.
    p.setPen(QPen(QColor(90, 52, 20), 2));
    p.setBrush(QColor(25, 25, 40));
    p.drawRect(QRectF(9, 3, 15, 26));
    // The door swung open towards us, hinged on the left.
    QPolygonF leaf;
    // The leaf's inner edge runs down the doorway's left side from (9, 3), and its outer edge is
    // longer, so the door looks turned out toward the viewer.
    leaf << QPointF(9, 3) << QPointF(3, 6) << QPointF(3, 31) << QPointF(9, 29);
    p.setPen(QPen(QColor(70, 38, 12), 1));
    p.setBrush(QColor(176, 108, 48));
    p.drawPolygon(leaf);
    p.setBrush(QColor(240, 200, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(4.8, 18), 1.1, 1.3);
    // The floor line.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(1, 30.5), QPointF(31, 30.5));
    // An arrow from outside pointing in through the doorway.
    QPolygonF arrow;
    // The arrow's tip at (12, 17.5) lies inside the doorway, and its tail reaches the right edge.
    arrow << QPointF(31, 14) << QPointF(21, 14) << QPointF(21, 9) << QPointF(12, 17.5) << QPointF(21, 26)
          << QPointF(21, 21) << QPointF(31, 21);
    p.setPen(QPen(QColor(10, 90, 20), 1.2));
    p.setBrush(QColor(60, 190, 70));
    p.drawPolygon(arrow);
    return img;
}

QImage pen()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The feather first, so the pot's neck covers its shaft.
    QPainterPath vane;
    vane.moveTo(14, 18);
    vane.cubicTo(14, 10, 22, 2, 30, 1);
    vane.cubicTo(29, 9, 22, 16, 15, 19);
    vane.closeSubpath();
    p.setPen(QPen(QColor(120, 110, 90), 0.8));
    p.setBrush(QColor(250, 246, 232));
    p.drawPath(vane);
    p.setPen(QPen(QColor(150, 140, 115), 0.7));
    for (int i = 0; i < 5; ++i) // barbs
        p.drawLine(QPointF(17 + i * 2.5, 14 - i * 2.6), QPointF(20 + i * 2.5, 15 - i * 2.4));
    p.setPen(QPen(QColor(90, 70, 40), 1.2));
    // The shaft is drawn after the vane and runs into the pot's area, whose neck and lip are drawn
    // later over its lower end.
    p.drawLine(QPointF(12, 23), QPointF(29, 2)); // shaft
    // The ink pot: a squat dark glass body, a neck and a lip.
    QPainterPath pot;
    pot.addRoundedRect(QRectF(3, 20, 20, 11), 4, 4);
    p.setPen(QPen(QColor(10, 10, 30), 1));
    p.setBrush(QColor(30, 40, 110));
    p.drawPath(pot);
    p.setBrush(QColor(20, 20, 40));
    // The neck and then the lip are drawn over the body's top, each wider one on top.
    p.drawRect(QRectF(8, 16, 10, 5));
    p.setBrush(QColor(60, 60, 80));
    p.drawRect(QRectF(7, 15, 12, 2));
    // Glint on the glass.
    p.setPen(QPen(QColor(170, 190, 255, 200), 1.2));
    p.drawLine(QPointF(6, 23), QPointF(6, 28));
    return img;
}

bool save(const QImage &img, const QString &path)
{
    // Missing parent folders are created first; if that fails, the image save below fails and
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Without an argument, paths are taken from the current folder.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // &= evaluates every save, so all six files are attempted even after a failure, and the exit
    // code is 1 if any failed.
    bool ok = save(hangman(), root + "/hangman/assets/splash.png");
    ok &= save(wordweave(), root + "/wordweave/assets/splash.png");
    ok &= save(wordSearch(), root + "/search/assets/splash.png");
    ok &= save(anagram(), root + "/anagram/assets/splash.png");
    ok &= save(door(), root + "/shared/assets/door.png");
    ok &= save(pen(), root + "/shared/assets/pen.png");
    return ok ? 0 : 1;
}
