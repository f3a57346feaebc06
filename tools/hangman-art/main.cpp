// Draws hangman's pictures into hangman/assets of a source tree, and the
// traffic light, which every game starts a round with, into shared/assets.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Used only to turn whole turns into radians in the plank grain's sine terms.
constexpr double pi = 3.14159265358979323846;

// ---------------------------------------------------------------- noise
// Value noise on a lattice that wraps, so every texture made from it tiles.

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed)
{
    // Mixes the two lattice coordinates and the seed into 32 scrambled bits. Unsigned arithmetic
    // wraps modulo 2^32, so the multiplications cannot overflow into undefined behaviour. The same
    // inputs always give the same bits, so every picture is the same on each run.
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double lattice(int x, int y, uint32_t seed)
{
    // Keeps the low 24 bits and divides by their maximum, giving a value from 0 to 1 inclusive for
    // each lattice point.
    return (hash3(uint32_t(x), uint32_t(y), seed) & 0xffffff) / double(0xffffff);
}

// Smoothstep, 3t² − 2t³. Its slope is zero at t = 0 and t = 1, so neighbouring noise cells meet
// without visible creases.
double smooth(double t) { return t * t * (3 - 2 * t); }

// u, v in [0, 1); cx, cy cells across; wraps at both edges.
double periodicNoise(double u, double v, int cx, int cy, uint32_t seed)
{
    // Scales u and v into cell units. For example, u = 0.99 with cx = 2 gives x = 1.98, so x0 = 1
    // and fx = smooth(0.98).
    double x = u * cx, y = v * cy;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = smooth(x - x0), fy = smooth(y - y0);
    auto at = [&](int ix, int iy) {
        // Wraps lattice indices into [0, cx) and [0, cy), adding cx before the second modulo so
        // negative indices also land in range. In the example, index x0 + 1 = 2 wraps to 0, so the
        // right edge reads the same lattice values as u = 0 and the texture tiles.
        return lattice(((ix % cx) + cx) % cx, ((iy % cy) + cy) % cy, seed);
    };
    double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Bilinear blend of the four cell corners with smoothed weights: first along x on the top and
    // bottom rows, then between those rows along y. The result stays within the range of the
    // corner values, so within [0, 1].
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Sums octaves of periodic noise. Each octave doubles the cell counts by shifting and halves the
// weight, so every octave still wraps at u, v = 1.
double fbm(double u, double v, int cx, int cy, int octaves, uint32_t seed)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Offsets the seed per octave so octaves do not repeat each other's lattice values.
        sum += amp * periodicNoise(u, v, cx << o, cy << o, seed + o * 101);
        norm += amp;
        amp *= 0.5;
    }
    // Divides by the total weight so the result stays in [0, 1]. With 3 octaves the weights are
    // 0.5, 0.25 and 0.125, so norm = 0.875. The loop needs at least one octave for norm to be
    // nonzero.
    return sum / norm;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Clamping lets callers pass sums that overshoot, like the background's shade value, and get
    // the end colour instead of an invalid one.
    t = std::clamp(t, 0.0, 1.0);
    // Interpolates each channel, alpha included, in floating point. t = 0 gives a, t = 1 gives b,
    // and t = 0.25 lies a quarter of the way to b.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Writes img as a PNG into dir. On success it prints the path to stdout; on failure it reports to
// stderr and returns false so main can set its exit code.
bool save(const QImage &img, const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// ---------------------------------------------------------------- wood background
// Horizontal planks of dark red-brown wood; the plank seams fall on the top and
// bottom edges and the grain noise wraps, so the picture tiles both ways.

QImage drawBackground()
{
    // Each plank is H/planks = 114.25 rows tall, so seams are placed by rounding rather than
    // falling on whole rows.
    const int W = 528, H = 457, planks = 4;
    QImage img(W, H, QImage::Format_RGB32);
    const QColor light(104, 46, 27), dark(52, 20, 11), deep(30, 11, 6);

    // One butt joint per plank, staggered.
    const double joint[planks] = {0.31, 0.78, 0.12, 0.56};

    for (int y = 0; y < H; ++y) {
        const double v = double(y) / H;
        // v is always below 1, so int(v * planks) is at most 3 already; the min keeps the index
        // inside joint[] regardless.
        const int plank = std::min(planks - 1, int(v * planks));
        // Rounded seam rows. For plank 1, top = lround(114.25) = 114 and bottom = lround(228.5) =
        // 229. The rounding matches the neighbours, so each row belongs to exactly one plank.
        const int top = int(std::lround(double(plank) * H / planks));
        const int bottom = int(std::lround(double(plank + 1) * H / planks));
        for (int x = 0; x < W; ++x) {
            const double u = double(x) / W;
            // Splits the plank at its butt joint. The two halves get different seeds, so their
            // grain does not run on across the joint.
            const int part = (u < joint[plank]) ? 0 : 1;
            // Gives each plank half its own seed, e.g. plank 2, right half: 17 + 62 + 7 = 86.
            const uint32_t seed = 17 + plank * 31 + part * 7;

            // Growth rings run along the plank and wander with the noise.
            const double warp = 1.0 * fbm(u, v, 2, 5, 3, seed) + 0.12 * std::sin(2 * pi * (u * 2 + plank * 0.3));
            // About 52 ring cycles from top to bottom, bent by the warp. The plank and part
            // offsets shift the phase so adjacent boards do not line up.
            const double ring = v * 52 + warp * 2.4 + plank * 0.37 + part * 0.61;
            // Maps the ring phase to a 0–1 wave along the rows.
            const double band = 0.5 + 0.5 * std::sin(2 * pi * ring);
            // Late wood: thin dark lines whose strength drifts along the plank.
            const double strength = 0.5 + 0.7 * periodicNoise(u, v, 4, 20, seed + 11);
            // Raising to the 4th power keeps only the crests: a band value of 0.5 drops to 0.0625,
            // while 1 stays 1. This leaves thin lines instead of broad stripes.
            const double late = std::pow(band, 4.0) * strength;

            // Fine fibres: noise stretched along the grain.
            const double fibre = periodicNoise(u, v + warp * 0.01, 12, 260, seed + 5);
            const double fibre2 = periodicNoise(u, v, 24, 520, seed + 9);
            // Broad colour changes along the plank.
            const double tone = fbm(u, v, 2, 4, 2, seed + 3);

            // Combines everything into a light-to-dark position around a base of 0.32. Each noise
            // term is centred on 0.5 so it adds or removes darkness. The sum can leave [0, 1]; mix
            // clamps it.
            double t = 0.32 + 0.42 * late + 0.30 * (fibre - 0.5) + 0.18 * (fibre2 - 0.5) + 0.40 * (tone - 0.5);
            QColor c = mix(light, dark, t);

            // Seams: a dark groove at the top of each plank, a faint highlight under it,
            // and the lower edge slightly shaded.
            const int fromTop = y - top, toBottom = bottom - 1 - y;
            // Row 0 of each plank is the groove, rows 1 and 2 darken and then lighten, and the
            // last 4 rows are shaded by 0.12 per step. The bottom row (toBottom = 0) gets 0.48,
            // and toBottom = 3 gets 0.12. The groove at row 0 of the top plank follows the shaded
            // last row when the image repeats.
            if (fromTop == 0) c = deep;
            else if (fromTop == 1) c = mix(c, deep, 0.55);
            else if (fromTop == 2) c = mix(c, QColor(150, 80, 50), 0.25);
            else if (toBottom < 4) c = mix(c, deep, 0.12 * (4 - toBottom));

            // The butt joint.
            const double jx = joint[plank] * W;
            // Signed distance of the pixel from the joint line.
            const double dx = x - jx;
            // A 1.5-pixel dark core, light on the right side and shadow on the left. For plank 0,
            // jx = 0.31 × 528 = 163.68, so columns 163 (dx −0.68) and 164 (dx 0.32) are both dark.
            if (std::abs(dx) < 0.75) c = deep;
            else if (dx > 0 && dx < 2) c = mix(c, QColor(150, 80, 50), 0.2);
            else if (dx < 0 && dx > -3) c = mix(c, deep, 0.25);

            // The per-pixel pass ends here; the nails are drawn afterwards with a painter so they
            // lie on top of the texture.
            img.setPixel(x, y, c.rgb());
        }
    }

    // A few nail heads near each joint.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Uses unrounded seam positions. The nails are small antialiased discs, so sub-pixel placement
    // is fine.
    for (int plank = 0; plank < planks; ++plank) {
        const double top = double(plank) * H / planks, bottom = double(plank + 1) * H / planks;
        const double jx = joint[plank] * W;
        for (double side : {-7.0, 7.0}) {
            for (double f : {0.28, 0.72}) {
                // Four nails per joint, 7 pixels either side of it and at 28% and 72% of the
                // plank's height.
                QPointF c(jx + side, top + (bottom - top) * f);
                // The gradient centre is moved up and left of the nail's centre, so the head looks
                // lit from the upper left.
                QRadialGradient g(c + QPointF(-0.6, -0.6), 2.6);
                g.setColorAt(0, QColor(120, 104, 92));
                g.setColorAt(0.6, QColor(58, 46, 40));
                g.setColorAt(1, QColor(28, 18, 14));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawEllipse(c, 2.2, 2.2);
            }
        }
    }
    return img;
}

// ---------------------------------------------------------------- gallows

const QColor woodLight(226, 186, 128), woodDark(164, 114, 68), woodEdge(84, 52, 28);
// Shared palette for the gallows pictures. The timber, rope, skin and straw colours are each a
// light/dark pair plus edge colours used by several drawing functions.
const QColor ropeLight(232, 208, 150), ropeDark(150, 118, 70);
const QColor skin(236, 184, 132), skinEdge(98, 58, 34);
const QColor strawLight(246, 214, 120), strawDark(196, 150, 64), strawEdge(104, 72, 28);
const QColor lineDark(30, 20, 16);

// A squared timber from a to b, lit from the upper left.
void drawTimber(QPainter &p, QPointF a, QPointF b, double width, uint32_t seed)
{
    // Works in the timber's own frame: after the translate and rotate, the timber runs from x = 0
    // to len along the x axis, centred on y = 0. QLineF::angle is counter-clockwise in degrees,
    // and Qt's y axis points down, so the rotation is negated.
    const QLineF axis(a, b);
    const double len = axis.length();
    // The outer save/restore keeps the transform from leaking into the caller's later drawing.
    p.save();
    p.translate(a);
    p.rotate(-axis.angle());
    const QRectF body(0, -width / 2, len, width);

    // The gradient is across the width in the local frame, so the upper side in that frame is the
    // lit one whatever the timber's direction.
    QLinearGradient g(0, -width / 2, 0, width / 2);
    g.setColorAt(0, woodLight);
    g.setColorAt(0.45, mix(woodLight, woodDark, 0.4));
    g.setColorAt(1, woodDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(body);

    // Grain lines.
    p.save();
    // The inner save scopes the clip to the grain only, so the outline drawn later is not cut off.
    p.setClipRect(body, Qt::IntersectClip);
    for (int i = 0; i < 4; ++i) {
        // Four lines at 20%, 40%, 60% and 80% of the width, each shifted by up to ±5% of the
        // width. The seed keeps this jitter stable per timber.
        const double yy = -width / 2 + width * (0.2 + 0.2 * i) + (lattice(i, 1, seed) - 0.5) * width * 0.1;
        QPainterPath grain;
        // Starts 2 units before the end so the line reaches the timber's edge once clipped.
        grain.moveTo(-2, yy);
        const int steps = 6;
        for (int s = 1; s <= steps; ++s) {
            const double xx = len * s / steps;
            // Six segments, each end jittered by up to ±9% of the width, make slightly wavering
            // grain.
            grain.lineTo(xx, yy + (lattice(i, s, seed + 3) - 0.5) * width * 0.18);
        }
        QColor gc = woodEdge;
        gc.setAlpha(70);
        p.setPen(QPen(gc, 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(grain);
    }
    p.restore();

    // Miter joins give the outline square corners like sawn wood.
    p.setPen(QPen(woodEdge, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    p.restore();
}

// A dark head with a small highlight set up and left, lit from the same side as the timbers.
void drawNail(QPainter &p, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 46));
    p.drawEllipse(c, 1.7, 1.7);
    p.setBrush(QColor(170, 160, 150));
    p.drawEllipse(c + QPointF(-0.5, -0.5), 0.7, 0.7);
}

void drawSky(QPainter &p)
{
    // The gradient and fill cover the whole 260 × 260 picture, so later layers never show
    // transparent pixels.
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(8, 14, 40));
    sky.setColorAt(0.75, QColor(18, 30, 72));
    sky.setColorAt(1, QColor(26, 40, 86));
    p.fillRect(QRectF(0, 0, 260, 260), sky);

    // Stars.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 34; ++i) {
        // Star positions come from lattice with a fixed seed of 91, so each stage shows the same
        // stars. x stays in [4, 256] and y in [4, 184], above the hill.
        const double x = 4 + lattice(i, 0, 91) * 252, y = 4 + lattice(i, 1, 91) * 180;
        const double r = 0.35 + lattice(i, 2, 91) * 0.75;
        QColor c(220, 226, 255);
        // Alpha from 70 to 220 varies the stars' brightness.
        c.setAlpha(int(70 + lattice(i, 3, 91) * 150));
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), r, r);
    }

    // Moon, with a soft halo.
    const QPointF moon(230, 66);
    // The halo is drawn before the moon so the disc sits on top of it.
    QRadialGradient halo(moon, 30);
    halo.setColorAt(0, QColor(230, 236, 255, 60));
    halo.setColorAt(1, QColor(230, 236, 255, 0));
    p.setBrush(halo);
    p.drawEllipse(moon, 30, 30);
    QPainterPath disc;
    disc.addEllipse(moon, 12, 12);
    QPainterPath bite;
    // Cutting away a disc offset up and left leaves a crescent lit on its lower right.
    bite.addEllipse(moon + QPointF(-6, -4), 11, 11);
    p.setBrush(QColor(244, 238, 208));
    p.drawPath(disc.subtracted(bite));
}

// Drawn after the gallows' foot, so the timbers stand in the ground.
void drawGround(QPainter &p)
{
    // Ground: a low hill with a lit edge.
    QPainterPath hill;
    // The hill's top edge runs from y 238 to 235 and dips as high as about 232 through its control
    // points. This covers the lower ends of the post (242) and struts (237).
    hill.moveTo(0, 238);
    hill.cubicTo(70, 232, 150, 240, 260, 235);
    hill.lineTo(260, 260);
    hill.lineTo(0, 260);
    hill.closeSubpath();
    QLinearGradient earth(0, 232, 0, 260);
    earth.setColorAt(0, QColor(36, 52, 46));
    earth.setColorAt(1, QColor(16, 24, 26));
    p.setBrush(earth);
    p.drawPath(hill);
    // Strokes the same curve as the hill's top for the lit rim.
    QPainterPath edge;
    edge.moveTo(0, 238);
    edge.cubicTo(70, 232, 150, 240, 260, 235);
    p.setPen(QPen(QColor(150, 178, 140), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
    // Tufts of grass along the edge.
    p.setPen(QPen(QColor(120, 156, 112), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 22; ++i) {
        // Tufts are about 11.7 units apart with up to 5 units of jitter. The last one is at most 6
        // + 245.7 + 5 ≈ 256.7, so every tuft stays inside the picture.
        const double x = 6 + i * 11.7 + lattice(i, 5, 7) * 5;
        // Treats x as proportional to the curve parameter. The curve's control points are at x 0,
        // 70, 150 and 260, so this only approximates the curve's height.
        const double t = x / 260.0;
        // y of the edge curve, near enough for tufts.
        const double y = 238 * (1 - t) * (1 - t) * (1 - t) + 3 * 232 * t * (1 - t) * (1 - t)
                         + 3 * 240 * t * t * (1 - t) + 235 * t * t * t;
        p.drawLine(QPointF(x, y), QPointF(x - 1.5, y - 3.5));
        p.drawLine(QPointF(x + 1, y), QPointF(x + 2.5, y - 3));
    }
}

// Rope from the beam with its coiled hangman's knot and, behind the head, the loop.
const double ropeX = 172;

void drawRopeLine(QPainter &p, QPointF a, QPointF b)
{
    // A wide dark stroke under a narrower light one gives the rope a dark outline of 0.8 units
    // each side.
    p.setPen(QPen(ropeDark, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(QPen(ropeLight, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    // Twist.
    const QLineF l(a, b);
    // About one twist mark every 3.2 units. For the segment from y 38 to 56 (length 18), n = 5 and
    // marks are drawn at i = 1 to 4. Segments shorter than 6.4 get no marks.
    const int n = int(l.length() / 3.2);
    p.setPen(QPen(ropeDark, 0.8));
    for (int i = 1; i < n; ++i) {
        const QPointF c = l.pointAt(double(i) / n);
        const QLineF normal = l.normalVector().unitVector();
        const QPointF d(normal.dx() * 1.3, normal.dy() * 1.3);
        const QPointF along(l.unitVector().dx() * 1.0, l.unitVector().dy() * 1.0);
        // Each mark crosses the rope at a slant, combining 1.3 units across with 1 unit along, to
        // suggest lay.
        p.drawLine(c - d - along, c + d + along);
    }
}

// With withHead true, nothing is drawn here; the only noose visible in front of the neck comes
// from drawNooseFront.
void drawNooseLoop(QPainter &p, bool withHead)
{
    // The loop: an oval hanging below the knot; with a head in it only the lower
    // part around the neck shows in front, the rest is hidden by the head and hat.
    const QRectF loop(ropeX - 12, 82, 24, 46);
    p.setBrush(Qt::NoBrush);
    if (!withHead) {
        p.setPen(QPen(ropeDark, 4.2));
        p.drawEllipse(loop);
        p.setPen(QPen(ropeLight, 2.6));
        p.drawEllipse(loop);
        // The dashed pass over the light stroke imitates strands.
        p.setPen(QPen(ropeDark, 0.7, Qt::DashLine));
        p.drawEllipse(loop);
    }
}

void drawKnot(QPainter &p)
{
    // Coils of the hangman's knot.
    const QRectF knot(ropeX - 5.5, 54, 11, 20);
    QLinearGradient g(knot.left(), 0, knot.right(), 0);
    g.setColorAt(0, ropeLight);
    g.setColorAt(1, ropeDark);
    p.setPen(QPen(mix(ropeDark, lineDark, 0.4), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(knot, 3, 3);
    p.setPen(QPen(mix(ropeDark, lineDark, 0.3), 0.9));
    // Five coil lines at sixths of the knot's height, each tilted 2 units from left to right.
    for (int i = 1; i < 6; ++i) {
        const double y = knot.top() + i * knot.height() / 6;
        p.drawLine(QPointF(knot.left() + 0.8, y + 1), QPointF(knot.right() - 0.8, y - 1));
    }
}

void drawGallowsBase(QPainter &p)
{
    // Struts at the foot of the post, then the post itself.
    drawTimber(p, QPointF(34, 237), QPointF(60, 206), 8, 11);
    drawTimber(p, QPointF(90, 237), QPointF(64, 206), 8, 12);
    drawTimber(p, QPointF(62, 242), QPointF(62, 26.5), 14, 13);
    drawNail(p, QPointF(57, 210));
    drawNail(p, QPointF(67, 210));
}

void drawBeam(QPainter &p)
{
    // The beam runs from x 46 to 204, so ropeX = 172 lies under it.
    drawTimber(p, QPointF(46, 33), QPointF(204, 33), 13, 14);
    // The brace is cut to fit between the post and the beam.
    p.save();
    // The clip starts at x 69, the post's right edge (62 + 14/2), and y 39.5, the beam's bottom
    // edge (33 + 13/2). The diagonal brace therefore seems to fit between the two pieces.
    p.setClipRect(QRectF(69, 39.5, 100, 100));
    drawTimber(p, QPointF(58, 100), QPointF(124, 28), 9, 15);
    p.restore();
    drawNail(p, QPointF(62, 33));
    drawNail(p, QPointF(107, 46));
    drawNail(p, QPointF(74, 83));
}

void drawRope(QPainter &p)
{
    // The two rope segments stop at 56 and start at 72, inside the knot's 54–74, so drawKnot
    // covers both ends.
    drawRopeLine(p, QPointF(ropeX, 38), QPointF(ropeX, 56));
    drawRopeLine(p, QPointF(ropeX, 72), QPointF(ropeX, 84));
    drawKnot(p);
    // A turn of rope over the beam.
    p.setPen(QPen(ropeDark, 4.2, Qt::SolidLine, Qt::RoundCap));
    // The short slanted stroke spans y 26.5 to 39.5, exactly the beam's height, so the rope seems
    // to wrap over it.
    p.drawLine(QPointF(ropeX - 3, 26.5), QPointF(ropeX + 3, 39.5));
    p.setPen(QPen(ropeLight, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(ropeX - 3, 26.5), QPointF(ropeX + 3, 39.5));
}

// Head and hat, tilted when the figure is hanged.
void drawHead(QPainter &p, bool hanged)
{
    // When hanged, the head rotates 14° about (ropeX, 124), near the base of the neck, so the head
    // tilts while the neck stays attached.
    p.save();
    if (hanged) {
        p.translate(ropeX, 124);
        p.rotate(14);
        p.translate(-ropeX, -124);
    }
    const QPointF c(ropeX, 108);

    // Neck.
    p.setPen(QPen(skinEdge, 1.2));
    p.setBrush(mix(skin, skinEdge, 0.2));
    // The neck is drawn first so the face ellipse covers its top.
    p.drawRect(QRectF(ropeX - 4.5, 115, 9, 12));

    // Face.
    QRadialGradient fg(c + QPointF(-4, -4), 16);
    fg.setColorAt(0, mix(skin, Qt::white, 0.25));
    fg.setColorAt(1, mix(skin, skinEdge, 0.25));
    p.setBrush(fg);
    p.setPen(QPen(skinEdge, 1.4));
    // The face spans y 93.5 to 122.5, so the hat brim at y 93 covers its top edge.
    p.drawEllipse(c, 13.5, 14.5);

    // Features.
    p.setPen(QPen(lineDark, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The hanged face has crossed-out eyes and a flat mouth; otherwise it has round eyes, worried
    // brows and an open mouth.
    if (hanged) {
        for (double ex : {-5.0, 5.0}) {
            const QPointF e = c + QPointF(ex, 1);
            p.drawLine(e + QPointF(-2.2, -2.2), e + QPointF(2.2, 2.2));
            p.drawLine(e + QPointF(-2.2, 2.2), e + QPointF(2.2, -2.2));
        }
        p.drawLine(c + QPointF(-4, 8), c + QPointF(4, 8));
    } else {
        p.setBrush(lineDark);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c + QPointF(-5, 1), 1.6, 2.1);
        p.drawEllipse(c + QPointF(5, 1), 1.6, 2.1);
        // Worried brows and an open mouth.
        p.setPen(QPen(lineDark, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-7.5, -3.5), c + QPointF(-3, -2.5));
        p.drawLine(c + QPointF(7.5, -3.5), c + QPointF(3, -2.5));
        p.setBrush(QColor(120, 30, 30));
        p.setPen(QPen(lineDark, 1.0));
        p.drawEllipse(c + QPointF(0, 8), 2.2, 2.6);
    }
    // Moustache.
    QPainterPath m;
    // A closed shape of four Bézier curves mirrored about the face's centre line.
    m.moveTo(c + QPointF(0, 4.2));
    m.cubicTo(c + QPointF(-3, 3), c + QPointF(-6, 4), c + QPointF(-7.5, 7.5));
    m.cubicTo(c + QPointF(-5, 5.8), c + QPointF(-2, 6.2), c + QPointF(0, 5.6));
    m.cubicTo(c + QPointF(2, 6.2), c + QPointF(5, 5.8), c + QPointF(7.5, 7.5));
    m.cubicTo(c + QPointF(6, 4), c + QPointF(3, 3), c + QPointF(0, 4.2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 30, 20));
    p.drawPath(m);

    // Wide-brimmed hat: crown behind the brim's front edge.
    const double brimY = 93;
    QPainterPath crown;
    crown.moveTo(ropeX - 13, brimY);
    // The crown rises 21 units above the brim line and is closed along it.
    crown.cubicTo(ropeX - 13, brimY - 14, ropeX - 8, brimY - 21, ropeX, brimY - 21);
    crown.cubicTo(ropeX + 8, brimY - 21, ropeX + 13, brimY - 14, ropeX + 13, brimY);
    crown.closeSubpath();
    QLinearGradient cg(ropeX - 13, 0, ropeX + 13, 0);
    cg.setColorAt(0, strawLight);
    cg.setColorAt(1, strawDark);

    QRectF brim(ropeX - 33, brimY - 6.5, 66, 13);
    QLinearGradient bg(0, brim.top(), 0, brim.bottom());
    bg.setColorAt(0, strawLight);
    bg.setColorAt(1, strawDark);
    p.setPen(QPen(strawEdge, 1.3));
    p.setBrush(bg);
    // The brim is filled first and the crown painted over it, so the crown hides the back of the
    // brim.
    p.drawEllipse(brim);
    p.setBrush(cg);
    p.drawPath(crown);
    // Band, and the brim's upturned rim.
    p.setClipPath(crown);
    p.fillRect(QRectF(ropeX - 14, brimY - 7, 28, 4.5), QColor(196, 44, 36));
    p.fillRect(QRectF(ropeX - 14, brimY - 5.5, 28, 1.2), QColor(250, 210, 80));
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(strawEdge, 1.3));
    p.drawPath(crown);
    p.setPen(QPen(mix(strawEdge, strawDark, 0.4), 1.0));
    // Angles are in 1/16 degree: from 200° over 140° to 340°, the lower front of the brim in Qt's
    // counter-clockwise, y-down angles.
    p.drawArc(brim.adjusted(3, 2, -3, -2), 200 * 16, 140 * 16);
    p.restore();
}

// The front of the noose around the neck.
void drawNooseFront(QPainter &p, bool hanged)
{
    // Uses the same pivot as drawHead but only 8°, so the noose lags slightly behind the head's
    // tilt.
    p.save();
    if (hanged) {
        p.translate(ropeX, 124);
        p.rotate(8);
        p.translate(-ropeX, -124);
    }
    const QRectF band(ropeX - 7, 119, 14, 7);
    p.setPen(QPen(ropeDark, 4.2, Qt::SolidLine, Qt::RoundCap));
    // The arc runs from 190° to 350°, the lower half of the 14 × 7 band, so it seems to pass under
    // the chin around the neck.
    p.drawArc(band, 190 * 16, 160 * 16);
    p.setPen(QPen(ropeLight, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(band, 190 * 16, 160 * 16);
    p.restore();
}

void drawPoncho(QPainter &p)
{
    // Hands hanging limp under the poncho's edge.
    p.setPen(QPen(skinEdge, 1.1));
    p.setBrush(skin);
    p.drawEllipse(QPointF(ropeX - 25, 174), 3.6, 4.6);
    p.drawEllipse(QPointF(ropeX + 25, 174), 3.6, 4.6);

    QPainterPath shape;
    // Starts 16 units wide at the neck (y 125), flares out to ±31 at y 170 and ends in a V point
    // at (ropeX, 181).
    shape.moveTo(ropeX - 8, 125);
    shape.lineTo(ropeX + 8, 125);
    shape.cubicTo(ropeX + 18, 132, ropeX + 27, 150, ropeX + 31, 170);
    shape.lineTo(ropeX, 181);
    shape.lineTo(ropeX - 31, 170);
    shape.cubicTo(ropeX - 27, 150, ropeX - 18, 132, ropeX - 8, 125);
    shape.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(178, 44, 40));
    p.drawPath(shape);

    // Woven bands, following the hem's V.
    p.save();
    // The clip keeps the bands and the shade inside the poncho.
    p.setClipPath(shape);
    struct Band { double y; double h; QColor c; };
    const Band bands[] = {
        {138, 2.4, QColor(244, 200, 70)}, {141.5, 1.6, QColor(40, 120, 90)},
        {155, 4.0, QColor(240, 230, 210)}, {160, 1.6, QColor(40, 120, 90)},
        {168, 2.4, QColor(244, 200, 70)},
    };
    for (const Band &b : bands) {
        QPainterPath stripe;
        // Each band is a V, 40 units either side of centre, dropping 11.5 units from its ends at
        // b.y − 3.5 to the middle at b.y + 8, and b.h units thick.
        stripe.moveTo(ropeX - 40, b.y - 3.5);
        stripe.lineTo(ropeX, b.y + 8);
        stripe.lineTo(ropeX + 40, b.y - 3.5);
        stripe.lineTo(ropeX + 40, b.y - 3.5 + b.h);
        stripe.lineTo(ropeX, b.y + 8 + b.h);
        stripe.lineTo(ropeX - 40, b.y - 3.5 + b.h);
        stripe.closeSubpath();
        p.setBrush(b.c);
        p.drawPath(stripe);
    }
    // Little diamonds in the pale band.
    p.setBrush(QColor(178, 44, 40));
    for (int i = -3; i <= 3; ++i) {
        const double x = ropeX + i * 8;
        // Follows the pale band's V. The +2 is half its height (4.0), so each diamond sits on the
        // band's centre line. At i = 0, y = 155 + 8 + 2 = 165. At i = ±3 (24 units out), y = 165 −
        // 24 × 0.2875 = 158.1.
        const double y = 155 + 8 - std::abs(i * 8) * (11.5 / 40) + 2.0;
        QPainterPath d;
        d.moveTo(x, y - 1.8);
        d.lineTo(x + 1.8, y);
        d.lineTo(x, y + 1.8);
        d.lineTo(x - 1.8, y);
        d.closeSubpath();
        p.drawPath(d);
    }
    // Shade on the right-hand side.
    QLinearGradient shade(ropeX - 30, 0, ropeX + 30, 0);
    shade.setColorAt(0, QColor(255, 255, 255, 30));
    shade.setColorAt(0.5, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 70));
    // The brush is white on the left and dark on the right, fading to clear at the middle. The
    // shade is painted over the bands in the same clip.
    p.setBrush(shade);
    p.drawPath(shape);
    p.restore();

    // The outline is drawn after the clip is restored so it is not cut in half.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 14, 14), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shape);

    // Fringe along the hem.
    p.setPen(QPen(QColor(244, 200, 70), 0.9, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i <= 14; ++i) {
        const double t = i / 14.0;
        const double x = ropeX - 30 + 60 * t;
        // Fifteen fringe strands follow the hem's V: y rises from 170.5 at the edges to 181.5 at
        // the centre. This is 0.5 below the hem, so each 3.5-unit strand hangs just under it.
        const double y = (t < 0.5) ? 170.5 + (t / 0.5) * 11 : 181.5 - ((t - 0.5) / 0.5) * 11;
        p.drawLine(QPointF(x, y), QPointF(x, y + 3.5));
    }
}

void drawLeg(QPainter &p, double side)
{
    // White cotton trousers and a dangling boot, toe down.
    const double x = ropeX + side * 6;
    QPainterPath leg;
    leg.moveTo(x - 4.5, 174);
    leg.lineTo(x + 4.5, 174);
    // The trouser leg narrows and shifts 0.6 units outwards between y 174 and 207.
    leg.lineTo(x + 4.0 + side * 0.6, 207);
    leg.lineTo(x - 4.0 + side * 0.6, 207);
    leg.closeSubpath();
    QLinearGradient g(x - 5, 0, x + 5, 0);
    g.setColorAt(0, QColor(238, 236, 226));
    g.setColorAt(1, QColor(176, 178, 176));
    p.setPen(QPen(QColor(80, 80, 86), 1.1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(leg);
    // Crease.
    p.setPen(QPen(QColor(150, 150, 156), 0.7));
    p.drawLine(QPointF(x + side * 0.3, 184), QPointF(x + side * 0.5, 204));

    // Boot, its toe pointing down and a little outwards.
    const double bx = x + side * 0.6;
    QPainterPath boot;
    boot.moveTo(bx - 4.2, 205);
    boot.lineTo(bx + 4.2, 205);
    // The toe end sits side × 1–2.5 units outwards, so the two boots point slightly apart.
    boot.lineTo(bx + 4.0 + side * 1.5, 214);
    boot.cubicTo(bx + 4.0 + side * 1.5, 219, bx + side * 2.5, 221, bx + side * 1.0, 221);
    boot.cubicTo(bx - 3 + side * 0.5, 221, bx - 4.6, 218, bx - 4.4, 214);
    boot.closeSubpath();
    p.setPen(QPen(QColor(236, 200, 150), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(QColor(96, 56, 30));
    p.drawPath(boot);
}

// stage runs from 0 to 6 and only adds parts: 1 beam, 2 rope and empty loop, 3 head, 4 poncho, 5
// left leg, 6 right leg with the hanged face. Values above 6 draw the same as 6.
QImage drawGallows(int stage)
{
    QImage img(260, 260, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p);
    drawGallowsBase(p);
    // Ground comes after the base so the hill covers the post's and struts' feet.
    drawGround(p);
    if (stage >= 1) drawBeam(p);
    if (stage >= 2) {
        drawRope(p);
        // From stage 3 the head fills the loop, so the loop itself is then left out.
        drawNooseLoop(p, stage >= 3);
    }
    // Legs are drawn before the poncho so its hem covers their tops (legs start at y 174, the hem
    // reaches 170–181).
    if (stage >= 5) drawLeg(p, -1);
    if (stage >= 6) drawLeg(p, 1);
    if (stage >= 4) drawPoncho(p);
    // Head and noose come last so the neck overlaps the poncho's collar.
    if (stage >= 3) {
        drawHead(p, stage >= 6);
        drawNooseFront(p, stage >= 6);
    }
    // A thin bevelled frame, so the picture sits on the wood like a panel.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(4, 6, 16));
    p.drawRect(0, 0, 259, 259);
    p.setPen(QColor(70, 86, 140));
    p.drawLine(1, 1, 258, 1);
    p.drawLine(1, 1, 1, 258);
    p.setPen(QColor(10, 14, 32));
    p.drawLine(2, 258, 258, 258);
    p.drawLine(258, 2, 258, 258);
    p.end();
    // The sky covers every pixel, so dropping alpha loses nothing.
    return img.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- icons
// Drawn on a 64-unit square and scaled, so the 32 and 64 pixel faces agree.

QImage iconCanvas(int size, QPainter &p)
{
    // Starts transparent so the icons keep clear corners. The caller paints through p after this
    // and must call p.end() before using the image, as drawFace, drawGrave and drawTrafficLight
    // do.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // After this scale, coordinates 0–64 cover the whole image: 1 unit is 1 pixel at size 64 and
    // half a pixel at size 32.
    p.scale(size / 64.0, size / 64.0);
    return img;
}

void paintFace(QPainter &p, double px)
{
    // px: how many units make one pixel, to keep outlines crisp at 32.
    const double edge = std::max(1.8, px * 1.0);
    const QColor outline(70, 36, 16);

    // Face.
    const QPointF c(32, 39);
    QRadialGradient fg(c + QPointF(-5, -5), 20);
    fg.setColorAt(0, QColor(255, 222, 170));
    fg.setColorAt(1, QColor(226, 160, 100));
    p.setPen(QPen(outline, edge));
    p.setBrush(fg);
    // The face is centred low, at y 39, leaving room above for the sombrero.
    p.drawEllipse(c, 15.5, 16.5);

    // Eyes, cheeks, moustache and a broad smile.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 120, 100, 150));
    p.drawEllipse(c + QPointF(-9.5, 5), 3.4, 2.4);
    p.drawEllipse(c + QPointF(9.5, 5), 3.4, 2.4);
    p.setBrush(QColor(40, 22, 12));
    p.drawEllipse(c + QPointF(-5.5, -0.5), 2.2, 3.0);
    p.drawEllipse(c + QPointF(5.5, -0.5), 2.2, 3.0);

    // A wide open grin: its upper edge straight, the lower one a deep curve.
    QPainterPath mouth;
    mouth.moveTo(c + QPointF(-9, 5));
    mouth.cubicTo(c + QPointF(-7, 15), c + QPointF(7, 15), c + QPointF(9, 5));
    mouth.cubicTo(c + QPointF(4, 6.5), c + QPointF(-4, 6.5), c + QPointF(-9, 5));
    p.setBrush(QColor(140, 28, 28));
    // Pen width is max(1.4, px × 0.9): 1.8 units (0.9 px) at size 32, and 1.4 units at size 64.
    p.setPen(QPen(QColor(40, 22, 12), std::max(1.4, px * 0.9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mouth);
    // px is 2 at size 32 and 1 at size 64, so teeth are drawn only in the 64-pixel face.
    if (px < 1.5) {
        // Teeth, only where there are pixels enough to show them.
        p.save();
        p.setClipPath(mouth);
        p.fillRect(QRectF(c.x() - 9, c.y() + 5, 18, 3), QColor(250, 246, 236));
        p.restore();
    }

    // Sombrero: wide brim, tall rounded crown, red band.
    const double brimY = 24;
    QRectF brim(3, brimY - 7.5, 58, 15);
    QLinearGradient bg(0, brim.top(), 0, brim.bottom());
    bg.setColorAt(0, QColor(252, 222, 120));
    bg.setColorAt(1, QColor(204, 152, 52));
    p.setPen(QPen(QColor(110, 70, 20), edge));
    p.setBrush(bg);
    p.drawEllipse(brim);

    QPainterPath crown;
    // The crown's base curves 3 units down between x 19 and 45, so it sits on the brim's front
    // edge, not in a straight line across it.
    crown.moveTo(19, brimY + 1);
    crown.cubicTo(19, brimY - 15, 24, brimY - 22, 32, brimY - 22);
    crown.cubicTo(40, brimY - 22, 45, brimY - 15, 45, brimY + 1);
    crown.cubicTo(38, brimY + 4, 26, brimY + 4, 19, brimY + 1);
    QLinearGradient cg(19, 0, 45, 0);
    cg.setColorAt(0, QColor(255, 230, 140));
    cg.setColorAt(1, QColor(210, 160, 60));
    p.setBrush(cg);
    p.drawPath(crown);
    p.save();
    // Band and gold stripe are clipped to the crown, then the crown is outlined again over their
    // edges.
    p.setClipPath(crown);
    p.fillRect(QRectF(17, brimY - 7, 30, 6), QColor(200, 40, 34));
    p.fillRect(QRectF(17, brimY - 5, 30, 1.6), QColor(255, 214, 80));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(110, 70, 20), edge));
    p.drawPath(crown);
}

QImage drawFace(int size)
{
    QPainter p;
    QImage img = iconCanvas(size, p);
    // 64 / size is units per pixel: 2 for the 32-pixel face, 1 for the 64-pixel one.
    paintFace(p, 64.0 / size);
    p.end();
    return img;
}

QImage drawGrave()
{
    QPainter p;
    // The grave is made only at 32 pixels, so every 2 units is one pixel.
    QImage img = iconCanvas(32, p);

    // Mound of earth with grass.
    QPainterPath mound;
    mound.moveTo(4, 62);
    // The mound is a single curve from (4, 62) to (60, 62), closed along its base.
    mound.cubicTo(8, 52, 56, 52, 60, 62);
    mound.closeSubpath();
    p.setPen(QPen(QColor(30, 46, 20), 1.6));
    p.setBrush(QColor(70, 116, 46));
    p.drawPath(mound);

    // Stone with a rounded top.
    QPainterPath stone;
    stone.moveTo(14, 58);
    stone.lineTo(14, 22);
    // The arc box is centred at (32, 22) with radius 18. It starts at its left point (14, 22),
    // where the previous line ends, and sweeps −180°, clockwise over the top, to (50, 22).
    stone.arcTo(QRectF(14, 4, 36, 36), 180, -180);
    stone.lineTo(50, 58);
    stone.closeSubpath();
    QLinearGradient sg(14, 0, 50, 0);
    sg.setColorAt(0, QColor(214, 216, 222));
    sg.setColorAt(0.6, QColor(164, 168, 176));
    sg.setColorAt(1, QColor(118, 122, 132));
    p.setPen(QPen(QColor(44, 46, 54), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(sg);
    p.drawPath(stone);

    // RIP, cut into the stone: drawn as pixel strokes so it stays legible at 32.
    p.setPen(QPen(QColor(44, 46, 58), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Letters 12 units high (6 px) from y 26 to 38, pixel-aligned on the 32 grid.
    const double t = 26, b = 38;
    // R
    QPainterPath r;
    r.moveTo(19, b);
    // The R's bowl runs along y 27 and 31, both odd, so each is one pixel row. The diagonal leg
    // from (23, 32) to (26, 38) closes the letter.
    r.lineTo(19, t + 1);
    r.lineTo(25, t + 1);
    r.lineTo(25, t + 6 - 1);
    r.lineTo(19, t + 6 - 1);
    r.moveTo(23, t + 6);
    r.lineTo(26, b);
    p.drawPath(r);
    // I
    p.drawLine(QPointF(31, t), QPointF(31, b));
    // P
    QPainterPath pp;
    pp.moveTo(37, b);
    pp.lineTo(37, t + 1);
    pp.lineTo(43, t + 1);
    pp.lineTo(43, t + 6 - 1);
    pp.lineTo(37, t + 6 - 1);
    p.drawPath(pp);

    // A small cross above the letters.
    p.setPen(QPen(QColor(44, 46, 58), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(32, 11), QPointF(32, 21));
    p.drawLine(QPointF(28, 14), QPointF(36, 14));

    // Grass in front of the stone.
    p.setPen(QPen(QColor(96, 160, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
    // Six pairs of blades lean apart, in front of the stone's base and on the mound.
    for (double x : {12.0, 18.0, 26.0, 35.0, 43.0, 51.0}) {
        p.drawLine(QPointF(x, 61), QPointF(x - 2, 54));
        p.drawLine(QPointF(x + 1, 61), QPointF(x + 3, 55));
    }
    p.end();
    return img;
}

QImage drawTrafficLight()
{
    QPainter p;
    QImage img = iconCanvas(32, p);

    // Housing.
    const QRectF box(19, 2, 26, 60);
    // The housing gradient runs light on the left to dark on the right, matching the upper-left
    // light used in the other pictures.
    QLinearGradient hg(box.left(), 0, box.right(), 0);
    hg.setColorAt(0, QColor(92, 96, 104));
    hg.setColorAt(0.5, QColor(52, 54, 60));
    hg.setColorAt(1, QColor(28, 30, 34));
    p.setPen(QPen(QColor(12, 12, 14), 2.0));
    p.setBrush(hg);
    p.drawRoundedRect(box, 7, 7);

    // Lamps from top to bottom: red, amber, green. Only the green one is lit, so the picture shows
    // a go signal.
    struct Lamp { double y; QColor off; QColor on; bool lit; };
    const Lamp lamps[] = {
        {13, QColor(96, 22, 20), QColor(255, 60, 40), false},
        {32, QColor(96, 72, 14), QColor(255, 196, 40), false},
        {51, QColor(16, 80, 34), QColor(80, 255, 120), true},
    };
    for (const Lamp &l : lamps) {
        const QPointF c(32, l.y);
        if (l.lit) {
            // Glow around the lit lamp.
            QRadialGradient glow(c, 14);
            glow.setColorAt(0, QColor(120, 255, 150, 170));
            glow.setColorAt(0.55, QColor(80, 255, 120, 70));
            glow.setColorAt(1, QColor(80, 255, 120, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(c, 14, 14);
            QRadialGradient g(c + QPointF(-2, -2), 8);
            g.setColorAt(0, QColor(230, 255, 230));
            g.setColorAt(0.4, l.on);
            g.setColorAt(1, l.on.darker(130));
            p.setBrush(g);
        } else {
            QRadialGradient g(c + QPointF(-2, -2), 8);
            // Unlit lamps get a dim gradient built from their own off colour, made lighter and
            // darker.
            g.setColorAt(0, l.off.lighter(150));
            g.setColorAt(1, l.off.darker(140));
            p.setBrush(g);
        }
        // Both branches leave the fill brush set, and this outlined disc is drawn with it.
        p.setPen(QPen(QColor(8, 8, 10), 1.6));
        p.drawEllipse(c, 7, 7);
        // Visor over the lamp.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(14, 14, 16));
        QPainterPath visor;
        // Each visor is a thin crescent between two curves from x 23 to 41, above its lamp. It is
        // drawn after the lamp so it covers the lamp's top.
        visor.moveTo(23, l.y - 5);
        visor.cubicTo(25, l.y - 10.5, 39, l.y - 10.5, 41, l.y - 5);
        visor.cubicTo(37, l.y - 8, 27, l.y - 8, 23, l.y - 5);
        p.drawPath(visor);
    }
    p.end();
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and painting need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The first argument is the root of the source tree; without one, the current directory is
    // used.
    const QDir tree(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QString dir = tree.filePath(QStringLiteral("hangman/assets"));
    const QString frameDir = tree.filePath(QStringLiteral("shared/assets"));
    for (const QString &folder : {dir, frameDir}) {
        // mkpath also creates missing parent folders. If either folder cannot be made, the program
        // exits with 1 before drawing anything.
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
            return 1;
        }
    }
    bool ok = save(drawBackground(), dir, "background.png");
    // save is called before the && so every file is still attempted after an earlier failure.
    // Writing ok && save(...) would skip the rest. This writes gallows0.png to gallows6.png, one
    // per stage.
    for (int k = 0; k <= 6; ++k) ok = save(drawGallows(k), dir, QString("gallows%1.png").arg(k)) && ok;
    ok = save(drawFace(32), dir, "face.png") && ok;
    ok = save(drawFace(64), dir, "face64.png") && ok;
    ok = save(drawGrave(), dir, "grave.png") && ok;
    ok = save(drawTrafficLight(), frameDir, "trafficlight.png") && ok;
    // Exit status 1 means at least one picture could not be written.
    return ok ? 0 : 1;
}
