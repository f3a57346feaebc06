// Draws Wordweave's pictures into a source tree:
//   shared/assets/dice.png, shared/assets/chainlink.png (32 x 32 icons)
//   wordweave/assets/background.png (441 x 400), wordweave/assets/computer.png (32 x 32)
// Usage: wordweave-art <source root>   (run with QT_QPA_PLATFORM=offscreen)
// Icons are drawn eight times larger and scaled down, so their edges stay smooth.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kIcon = 32;
constexpr int kScale = 8;
constexpr int kBig = kIcon * kScale;

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage shrink(const QImage &big)
{
    return big.scaled(kIcon, kIcon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// One die seen slightly from above: a top face and two side faces, pips on each.
void drawDie(QPainter &p, QPointF centre, double size, double turn, QColor body, const std::vector<QPointF> &topPips,
             const std::vector<QPointF> &leftPips, const std::vector<QPointF> &rightPips)
{
    // A cube in isometric view: top rhombus and two side parallelograms.
    const double a = size / 2;
    const double c = std::cos(turn), s = std::sin(turn);
    auto iso = [&](double x, double y, double z) {
        // x, y on the ground plane, z up; turned about z, then projected.
        const double rx = x * c - y * s, ry = x * s + y * c;
        return centre + QPointF((rx - ry) * 0.87, (rx + ry) * 0.5 - z);
    };
    const QPointF t0 = iso(-a, -a, a), t1 = iso(a, -a, a), t2 = iso(a, a, a), t3 = iso(-a, a, a);
    const QPointF b1 = iso(a, -a, -a), b2 = iso(a, a, -a), b3 = iso(-a, a, -a);
    QPainterPath top, left, right;
    top.addPolygon(QPolygonF({t0, t1, t2, t3, t0}));
    left.addPolygon(QPolygonF({t3, t2, b2, b3, t3}));
    right.addPolygon(QPolygonF({t2, t1, b1, b2, t2}));

    const QPen edge(body.darker(260), size * 0.035, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(body.lighter(112));
    p.drawPath(top);
    p.setBrush(body.darker(118));
    p.drawPath(left);
    p.setBrush(body.darker(145));
    p.drawPath(right);

    // A pip at face coordinates (u, v in -1..1) on a face given by its origin corner and two edges.
    auto pips = [&](QPointF origin, QPointF du, QPointF dv, const std::vector<QPointF> &where, QColor colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const QPointF &w : where) {
            const QPointF at = origin + du * ((w.x() + 1) / 2) + dv * ((w.y() + 1) / 2);
            // An ellipse squashed like the face.
            QTransform m(du.x(), du.y(), dv.x(), dv.y(), at.x(), at.y());
            QPainterPath dot;
            dot.addEllipse(QPointF(0, 0), 0.11, 0.11);
            p.drawPath(m.map(dot));
        }
    };
    pips(t0, t1 - t0, t3 - t0, topPips, QColor(20, 20, 30));
    pips(t3, t2 - t3, b3 - t3, leftPips, QColor(20, 20, 30));
    pips(t2, t1 - t2, b2 - t2, rightPips, QColor(20, 20, 30));
}

// A pair of ivory dice, one behind and to the right of the other.
QImage dice()
{
    QImage big = canvas(kBig, kBig);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ivory(250, 246, 232);
    const double d = 0.62;
    // Shadows on the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QPointF(kBig * 0.38, kBig * 0.86), kBig * 0.30, kBig * 0.08);
    p.drawEllipse(QPointF(kBig * 0.72, kBig * 0.70), kBig * 0.24, kBig * 0.07);
    // Back die: three on top, two and one on the sides.
    drawDie(p, QPointF(kBig * 0.68, kBig * 0.46), kBig * 0.30, 0.25, ivory,
            {{-d, -d}, {0, 0}, {d, d}}, {{-d, -d}, {d, d}}, {{0, 0}});
    // Front die: five on top, four and six on the sides.
    drawDie(p, QPointF(kBig * 0.36, kBig * 0.62), kBig * 0.36, -0.15, ivory,
            {{-d, -d}, {d, -d}, {0, 0}, {-d, d}, {d, d}}, {{-d, -d}, {d, -d}, {-d, d}, {d, d}},
            {{-d, -d}, {-d, 0}, {-d, d}, {d, -d}, {d, 0}, {d, d}});
    p.end();
    return shrink(big);
}

// A chain of two interlocked golden links with a white sparkle.
QImage chainlink()
{
    QImage big = canvas(kBig, kBig);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = kBig * 0.11; // the wire's thickness
    auto link = [&](QPointF centre, double angle, const QColor &metal) {
        p.save();
        p.translate(centre);
        p.rotate(angle);
        const QRectF r(-kBig * 0.27, -kBig * 0.13, kBig * 0.54, kBig * 0.26);
        QPainterPath ring;
        ring.addRoundedRect(r, kBig * 0.13, kBig * 0.13);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(metal.darker(250), w + kBig * 0.035, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(ring);
        QLinearGradient shine(r.topLeft(), r.bottomLeft());
        shine.setColorAt(0, metal.lighter(150));
        shine.setColorAt(0.5, metal);
        shine.setColorAt(1, metal.darker(140));
        p.setPen(QPen(QBrush(shine), w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(ring);
        p.setPen(QPen(QColor(255, 255, 240, 170), w * 0.25, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + kBig * 0.12, r.top() + w * 0.05), QPointF(r.right() - kBig * 0.12, r.top() + w * 0.05));
        p.restore();
    };
    const QColor gold(224, 168, 40);
    const QPointF a(kBig * 0.34, kBig * 0.62), b(kBig * 0.64, kBig * 0.40);
    link(a, -38, gold);
    link(b, -38, gold.lighter(108));
    // The first link again over the second where it passes in front: its lower-right half.
    p.save();
    QPainterPath clip;
    clip.addRect(QRectF(kBig * 0.45, kBig * 0.40, kBig * 0.30, kBig * 0.30));
    p.setClipPath(clip);
    link(a, -38, gold);
    p.restore();

    // A four-pointed sparkle at the upper left.
    auto sparkle = [&](QPointF c, double r) {
        QPainterPath star;
        star.moveTo(c + QPointF(0, -r));
        star.quadTo(c, c + QPointF(r, 0));
        star.quadTo(c, c + QPointF(0, r));
        star.quadTo(c, c + QPointF(-r, 0));
        star.quadTo(c, c + QPointF(0, -r));
        p.setPen(Qt::NoPen);
        QRadialGradient glow(c, r);
        glow.setColorAt(0, QColor(255, 255, 255));
        glow.setColorAt(1, QColor(200, 230, 255, 200));
        p.setBrush(glow);
        p.drawPath(star);
    };
    sparkle(QPointF(kBig * 0.22, kBig * 0.22), kBig * 0.17);
    sparkle(QPointF(kBig * 0.84, kBig * 0.80), kBig * 0.08);
    p.end();
    return shrink(big);
}

// A beige desktop computer: the monitor with a blue screen and a line of
// text, standing on the system unit, and a keyboard in front.
QImage computer()
{
    QImage big = canvas(kBig, kBig);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor beige(222, 214, 190);
    const QPen edge(QColor(70, 64, 50), kBig * 0.022, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // System unit.
    const QRectF unit(kBig * 0.08, kBig * 0.58, kBig * 0.84, kBig * 0.17);
    QLinearGradient unitShade(unit.topLeft(), unit.bottomLeft());
    unitShade.setColorAt(0, beige.lighter(108));
    unitShade.setColorAt(1, beige.darker(125));
    p.setPen(edge);
    p.setBrush(unitShade);
    p.drawRoundedRect(unit, kBig * 0.02, kBig * 0.02);
    p.setBrush(QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(kBig * 0.56, kBig * 0.63, kBig * 0.26, kBig * 0.035)); // floppy slot
    p.setBrush(QColor(40, 220, 60));
    p.drawEllipse(QPointF(kBig * 0.18, kBig * 0.665), kBig * 0.025, kBig * 0.025); // power light

    // Monitor.
    const QRectF monitor(kBig * 0.16, kBig * 0.06, kBig * 0.68, kBig * 0.50);
    QLinearGradient shell(monitor.topLeft(), monitor.bottomRight());
    shell.setColorAt(0, beige.lighter(110));
    shell.setColorAt(1, beige.darker(120));
    p.setPen(edge);
    p.setBrush(shell);
    p.drawRoundedRect(monitor, kBig * 0.04, kBig * 0.04);
    const QRectF screen = monitor.adjusted(kBig * 0.06, kBig * 0.055, -kBig * 0.06, -kBig * 0.08);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(70, 130, 230));
    glass.setColorAt(1, QColor(10, 30, 120));
    p.setBrush(glass);
    p.setPen(QPen(QColor(40, 40, 40), kBig * 0.015));
    p.drawRoundedRect(screen, kBig * 0.02, kBig * 0.02);
    // Lines of text on the screen.
    p.setPen(QPen(QColor(230, 255, 230), kBig * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(screen.left() + kBig * 0.06, screen.top() + kBig * 0.09),
               QPointF(screen.left() + kBig * 0.30, screen.top() + kBig * 0.09));
    p.drawLine(QPointF(screen.left() + kBig * 0.06, screen.top() + kBig * 0.17),
               QPointF(screen.left() + kBig * 0.40, screen.top() + kBig * 0.17));
    p.drawLine(QPointF(screen.left() + kBig * 0.06, screen.top() + kBig * 0.25),
               QPointF(screen.left() + kBig * 0.22, screen.top() + kBig * 0.25));
    // Reflection.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50));
    QPainterPath glare;
    glare.moveTo(screen.topLeft());
    glare.lineTo(screen.left() + screen.width() * 0.45, screen.top());
    glare.lineTo(screen.left(), screen.top() + screen.height() * 0.6);
    glare.closeSubpath();
    p.drawPath(glare);

    // Keyboard in front, a little wider than the unit, seen from above.
    QPainterPath keyboard;
    keyboard.moveTo(kBig * 0.12, kBig * 0.80);
    keyboard.lineTo(kBig * 0.88, kBig * 0.80);
    keyboard.lineTo(kBig * 0.97, kBig * 0.95);
    keyboard.lineTo(kBig * 0.03, kBig * 0.95);
    keyboard.closeSubpath();
    p.setPen(edge);
    p.setBrush(beige);
    p.drawPath(keyboard);
    p.setPen(QPen(QColor(120, 112, 95), kBig * 0.012));
    for (int row = 1; row <= 2; ++row) {
        const double y = kBig * (0.80 + 0.05 * row);
        const double inset = kBig * (0.09 - 0.03 * row);
        p.drawLine(QPointF(kBig * 0.12 - (kBig * 0.09 - inset), y), QPointF(kBig * 0.88 + (kBig * 0.09 - inset), y));
    }
    for (int k = 1; k < 10; ++k) {
        const double x0 = kBig * (0.12 + 0.076 * k), x1 = kBig * (0.03 + 0.094 * k);
        p.drawLine(QPointF(x0, kBig * 0.80), QPointF(x1, kBig * 0.95));
    }
    p.end();
    return shrink(big);
}

// Dark blue ground with pale glassy swirls and bubbles, 441 x 400, reduced
// to 256 colours.
QImage background()
{
    const int w = 441, h = 400;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, w * 0.3, h);
    ground.setColorAt(0, QColor(10, 18, 78));
    ground.setColorAt(0.55, QColor(6, 12, 58));
    ground.setColorAt(1, QColor(2, 6, 36));
    p.fillRect(image.rect(), ground);

    QRandomGenerator rng(20261214);
    // Swirls: spirals drawn as soft wide strokes with a bright core, like glass ribbons.
    auto swirl = [&](QPointF c, double r0, double r1, double turns, double start, double width, int alpha) {
        QPainterPath path;
        const int steps = 220;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double ang = start + t * turns * 2 * M_PI;
            const double r = r0 + (r1 - r0) * t;
            const QPointF pt = c + QPointF(std::cos(ang) * r, std::sin(ang) * r * 0.8);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(120, 170, 255, alpha / 3), width * 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
        p.setPen(QPen(QColor(170, 205, 255, alpha / 2), width, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
        p.setPen(QPen(QColor(235, 245, 255, alpha), width * 0.25, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    };
    swirl(QPointF(90, 80), 8, 95, 1.6, 0.3, 9, 150);
    swirl(QPointF(360, 120), 5, 80, 1.3, 2.0, 7, 120);
    swirl(QPointF(230, 300), 10, 120, 1.4, 4.1, 10, 110);
    swirl(QPointF(400, 340), 6, 55, 1.2, 1.0, 6, 120);
    swirl(QPointF(40, 330), 4, 60, 1.1, 5.3, 6, 100);

    // Bubbles: clear discs with a pale rim, a highlight and a faint inner glow.
    for (int i = 0; i < 34; ++i) {
        const QPointF c(rng.bounded(w), rng.bounded(h));
        const double r = 3 + rng.bounded(22.0) * (i % 4 == 0 ? 1.0 : 0.45);
        QRadialGradient inner(c, r);
        inner.setColorAt(0, QColor(120, 160, 255, 10));
        inner.setColorAt(0.8, QColor(150, 190, 255, 45));
        inner.setColorAt(1, QColor(210, 230, 255, 120));
        p.setPen(QPen(QColor(220, 235, 255, 150), std::max(0.8, r * 0.06)));
        p.setBrush(inner);
        p.drawEllipse(c, r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 190));
        p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.38), r * 0.22, r * 0.14);
    }
    p.end();
    // 256 colours, as the window's picture is.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
}

bool save(const QImage &image, const QString &path)
{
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
        std::fprintf(stderr, "usage: wordweave-art <source root>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = save(dice(), root.filePath(QStringLiteral("shared/assets/dice.png")));
    ok = save(chainlink(), root.filePath(QStringLiteral("shared/assets/chainlink.png"))) && ok;
    ok = save(computer(), root.filePath(QStringLiteral("wordweave/assets/computer.png"))) && ok;
    ok = save(background(), root.filePath(QStringLiteral("wordweave/assets/background.png"))) && ok;
    return ok ? 0 : 1;
}
