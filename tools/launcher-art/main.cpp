// Draws the launcher's logo, its four game bars and its window icon as PNG files.
// Usage: launcher-art <output folder>   (run with QT_QPA_PLATFORM=offscreen)
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>

namespace {

QFont font(const QString &family, double pixels, int weight, bool italic = false)
{
    QFont f(family);
    f.setPixelSize(int(pixels));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPainterPath textPath(const QString &text, const QFont &f, QPointF centre)
{
    QPainterPath p;
    p.addText(0, 0, f, text);
    const QRectF r = p.boundingRect();
    p.translate(centre - r.center());
    return p;
}

// One letter tile: a rounded square with a glossy top and a bevelled edge.
void drawTile(QPainter &p, QPointF centre, double size, double angle, QColor colour, QChar letter)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF r(-size / 2, -size / 2, size, size);
    // The corner radius grows with the tile. The logo's 54-pixel tiles get a radius of 8.64.
    const double radius = size * 0.16;

    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);

    // Shadow on the black ground.
    p.save();
    // This translate comes after the rotate, so the shadow's 3,4 offset is measured in the tile's
    // tilted frame. The shadow therefore leans with the tile.
    p.translate(3, 4);
    p.fillPath(shape, QColor(0, 0, 0, 150));
    p.restore();

    // The body shades from top to bottom: lighter at the top, the plain colour at 55%, darker at
    // the bottom.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, colour.lighter(135));
    body.setColorAt(0.55, colour);
    body.setColorAt(1, colour.darker(150));
    p.fillPath(shape, body);
    p.setPen(QPen(colour.darker(220), 1.5));
    p.drawPath(shape);

    // Inner rim.
    QPainterPath inner;
    // The rim sits 3.5 pixels inside the outline on every side. Its corners are 0.7 of the outer
    // radius, so they stay roughly parallel to the edge.
    inner.addRoundedRect(r.adjusted(3.5, 3.5, -3.5, -3.5), radius * 0.7, radius * 0.7);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
    p.drawPath(inner);

    // Gloss across the upper half.
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(r.left() + 4, r.top() + 3, r.width() - 8, r.height() * 0.42), radius * 0.7,
                         radius * 0.7);
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.45));
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 10));
    p.fillPath(gloss, shine);

    // The letter's pixel size is 0.78 of the tile. For 54 that is 42.12, which the font helper
    // cuts to 42. The glyph is centred 0.03 of the tile (1.62 pixels) below the tile's centre.
    const QFont f = font("DejaVu Sans", size * 0.78, QFont::Black);
    const QPainterPath glyph = textPath(QString(letter), f, QPointF(0, size * 0.03));
    // The glyph is drawn three times: a translucent black copy offset by 1.5,2 as a shadow, then
    // the white fill, then a dark outline in the tile's colour.
    p.fillPath(glyph.translated(1.5, 2), QColor(0, 0, 0, 120));
    p.fillPath(glyph, Qt::white);
    p.setPen(QPen(colour.darker(200), 1));
    p.drawPath(glyph);
    p.restore();
}

QImage logo()
{
    // The canvas is a fixed 469 by 172. The x value 234.5 used below for centring is half of 469.
    QImage img(469, 172, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A soft night-blue glow behind the lettering.
    QRadialGradient glow(QPointF(234, 90), 260);
    glow.setColorAt(0, QColor(28, 40, 92));
    glow.setColorAt(0.6, QColor(10, 14, 40));
    glow.setColorAt(1, Qt::black);
    p.fillRect(img.rect(), glow);

    // Faint letters scattered in the background, like a page of a dictionary.
    QRandomGenerator rng(20240611);
    const QString abc = "abcdefghijklmnopqrstuvwxyzéèàçñü";
    for (int i = 0; i < 70; ++i) {
        // bounded(n) returns a whole number from 0 to n - 1, so each point lands on the canvas.
        const QPointF at(rng.bounded(469), rng.bounded(172));
        // Sizes run from 10 to 23 pixels. A draw of 1 from bounded(2) becomes true and makes the
        // letter italic.
        const QFont f = font("DejaVu Serif", 10 + rng.bounded(14), QFont::Normal, rng.bounded(2));
        p.setFont(f);
        p.setPen(QColor::fromHsv(rng.bounded(360), 120, 110, 70));
        p.drawText(at, QString(abc.at(rng.bounded(abc.size()))));
    }

    // Small sparkles.
    for (int i = 0; i < 14; ++i) {
        const QPointF c(rng.bounded(469), rng.bounded(172));
        // bounded(3.0) returns a real number in [0, 3), so s lies in [1.5, 4.5). Each tip reaches
        // 2s, which is 3 to 9 pixels from the centre.
        const double s = 1.5 + rng.bounded(3.0);
        QPainterPath star;
        // This traces a four-pointed star. The tips sit at 2s on the axes and the waists at 0.4s
        // on the diagonals, eight points in all.
        star.moveTo(c + QPointF(0, -s * 2));
        star.lineTo(c + QPointF(s * 0.4, -s * 0.4));
        star.lineTo(c + QPointF(s * 2, 0));
        star.lineTo(c + QPointF(s * 0.4, s * 0.4));
        star.lineTo(c + QPointF(0, s * 2));
        star.lineTo(c + QPointF(-s * 0.4, s * 0.4));
        star.lineTo(c + QPointF(-s * 2, 0));
        star.lineTo(c + QPointF(-s * 0.4, -s * 0.4));
        star.closeSubpath();
        p.fillPath(star, QColor(255, 244, 200, 150));
    }

    // TARROW in six coloured tiles.
    const QString word = "TARROW";
    const QColor colours[] = {QColor(220, 40, 50), QColor(245, 130, 20), QColor(235, 190, 20),
                              QColor(40, 170, 70), QColor(30, 120, 220), QColor(140, 60, 200)};
    const double angles[] = {-6, 4, -3, 5, -4, 6};
    const double tile = 54, gap = 10;
    // The row is 6 × 54 + 5 × 10 = 374 pixels wide. The first centre is 234.5 − 187 + 27 = 74.5
    // and the last is 394.5, leaving a 47.5-pixel margin on each side.
    const double total = word.size() * tile + (word.size() - 1) * gap;
    for (int i = 0; i < word.size(); ++i) {
        // Even letters sit at y 46 and odd letters at 51, so together with the tilts the tiles
        // look loosely placed.
        const QPointF c(234.5 - total / 2 + tile / 2 + i * (tile + gap), 48 + (i % 2 ? 3 : -2));
        drawTile(p, c, tile, angles[i], colours[i], word.at(i));
    }

    // "WORD GAMES" in a rainbow fill with a white rim.
    const QFont big = font("DejaVu Sans", 50, QFont::Black, true);
    const QPainterPath title = textPath("WORD GAMES", big, QPointF(234.5, 128));
    const QRectF tr = title.boundingRect();
    // Drawing order gives the rim. First the black shadow, then the white stroke of width 6 joined
    // with the letters, then the rainbow fill over the letters only. About 3 pixels of white stay
    // visible around each outline.
    p.fillPath(title.translated(3, 4), QColor(0, 0, 0, 200));
    QPainterPathStroker rim;
    rim.setWidth(6);
    rim.setJoinStyle(Qt::RoundJoin);
    p.fillPath(rim.createStroke(title).united(title), Qt::white);
    // The rainbow runs across the title's bounding box. Its six stops fall at 0, 0.2, 0.4, 0.6,
    // 0.8 and 1.
    QLinearGradient rainbow(tr.topLeft(), tr.topRight());
    const QColor bands[] = {QColor(230, 40, 60), QColor(250, 140, 20), QColor(240, 200, 30), QColor(50, 180, 80),
                            QColor(30, 140, 230), QColor(150, 70, 210)};
    for (int i = 0; i < 6; ++i)
        rainbow.setColorAt(i / 5.0, bands[i]);
    p.fillPath(title, rainbow);
    // Gloss on the upper half of the letters.
    p.save();
    // Clipping to the title keeps the gloss rectangle on the letters. The stops at 0.48 and 0.5
    // make a sharp edge at mid-height, dropping from alpha 40 to 0.
    p.setClipPath(title);
    QLinearGradient gloss(QPointF(0, tr.top()), QPointF(0, tr.bottom()));
    gloss.setColorAt(0, QColor(255, 255, 255, 150));
    gloss.setColorAt(0.48, QColor(255, 255, 255, 40));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(tr, gloss);
    p.restore();

    // A thin gold rule under the title, fading at both ends.
    QLinearGradient gold(QPointF(40, 0), QPointF(429, 0));
    gold.setColorAt(0, QColor(212, 175, 55, 0));
    gold.setColorAt(0.5, QColor(240, 205, 90, 255));
    gold.setColorAt(1, QColor(212, 175, 55, 0));
    p.fillRect(QRectF(40, 163, 389, 2), gold);
    return img;
}

// A green bar with the game's name in white italics.
QImage bar(const QString &name)
{
    QImage img(108, 25, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-pixel outline on whole pixels instead of blurring it across
    // two.
    const QRectF r(0.5, 0.5, 107, 24);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(96, 196, 92));
    g.setColorAt(0.5, QColor(34, 139, 44));
    g.setColorAt(1, QColor(14, 92, 24));
    QPainterPath shape;
    shape.addRoundedRect(r, 4, 4);
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(8, 60, 14), 1));
    p.drawPath(shape);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // A faint highlight line runs 1.5 pixels from the top, inset 4 pixels from each side.
    p.drawLine(QPointF(4, 1.5), QPointF(104, 1.5));

    QFont f("DejaVu Sans");
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    f.setItalic(true);
    p.setFont(f);
    // The name is drawn twice, both times centred in the bar. A dark translucent copy shifted one
    // pixel right and down serves as a shadow, then the white text goes on top.
    p.setPen(QColor(0, 40, 0, 170));
    p.drawText(QRectF(1, 1, 108, 25), Qt::AlignCenter, name);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 108, 25), Qt::AlignCenter, name);
    return img;
}

// A row of books on a shelf.
QImage books()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Only this icon has a transparent background; the other images are filled black.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    struct Book { double x, w, h; QColor c; };
    const Book row[] = {{1, 5, 22, QColor(200, 40, 40)}, {6, 4, 19, QColor(40, 110, 200)},
                        {10, 6, 24, QColor(40, 150, 60)}, {16, 4, 20, QColor(230, 170, 30)}};
    // Every book stands on y 28, so its top is 28 − h. For example, the green book's top is at 4.
    const double floor = 28;
    for (const Book &b : row) {
        const QRectF r(b.x, floor - b.h, b.w, b.h);
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, b.c.lighter(140));
        g.setColorAt(0.5, b.c);
        g.setColorAt(1, b.c.darker(160));
        p.fillRect(r, g);
        p.setPen(QPen(b.c.darker(250), 0.8));
        p.drawRect(r);
        p.setPen(QPen(QColor(255, 230, 140), 1));
        // Two gold bands cross each spine, 3 pixels below the top and 3 above the bottom, inset
        // 0.8 from the sides.
        p.drawLine(QPointF(r.left() + 0.8, r.top() + 3), QPointF(r.right() - 0.8, r.top() + 3));
        p.drawLine(QPointF(r.left() + 0.8, r.bottom() - 3), QPointF(r.right() - 0.8, r.bottom() - 3));
    }
    // The last book leans on its neighbour.
    p.save();
    // The book turns −20 degrees about its bottom-left corner at (27.3, 28). Its top-left corner
    // moves to about (20.1, 8.3), against the yellow book's right edge at x 20 and its top at 8.
    p.translate(27.3, floor);
    p.rotate(-20);
    const QRectF lean(0, -21, 4.2, 21);
    QLinearGradient g(lean.topLeft(), lean.topRight());
    const QColor purple(140, 60, 190);
    g.setColorAt(0, purple.lighter(140));
    g.setColorAt(1, purple.darker(160));
    p.fillRect(lean, g);
    p.setPen(QPen(purple.darker(250), 0.8));
    p.drawRect(lean);
    p.setPen(QPen(QColor(255, 230, 140), 1));
    p.drawLine(QPointF(0.8, -18), QPointF(3.4, -18));
    p.drawLine(QPointF(0.8, -3), QPointF(3.4, -3));
    p.restore();
    // Shelf.
    QLinearGradient wood(QPointF(0, floor), QPointF(0, 31));
    wood.setColorAt(0, QColor(170, 110, 60));
    wood.setColorAt(1, QColor(100, 60, 30));
    // The shelf is 3 pixels deep, from y 28 to 31, and is drawn over the books' bottom edges.
    p.fillRect(QRectF(0.5, floor, 31, 3), wood);
    return img;
}

bool save(const QImage &img, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    // On failure the path is reported on stderr and false is returned, so the caller can still go
    // on and save the other images.
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The QGuiApplication is created before the argument check because font and text rendering
    // need one.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents. It also succeeds if the folder
    // already exists.
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    bool ok = save(logo(), dir, "logo.png");
    // save runs before `&& ok` is evaluated, so every image is attempted even after an earlier
    // failure. Any failure makes the exit code 1.
    ok = save(bar("Anagrams"), dir, "anagrams.png") && ok;
    ok = save(bar("Wordweave"), dir, "wordweave.png") && ok;
    ok = save(bar("Hangman"), dir, "hangman.png") && ok;
    ok = save(bar("Word Search"), dir, "wordsearch.png") && ok;
    ok = save(books(), dir, "books.png") && ok;
    return ok ? 0 : 1;
}
