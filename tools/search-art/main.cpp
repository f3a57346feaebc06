// Draws Word Search's window background: a pale blue sky with white clouds,
// exactly the size of the window's client area (438 x 400 pixels).
// Usage: search-art <output folder>   (run with QT_QPA_PLATFORM=offscreen)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// A cloud: a heap of round puffs, highest in the middle and flat below,
// drawn hard-edged at a quarter of the size and scaled up, which softens
// its edge like a blur.
void cloud(QPainter &p, QRandomGenerator &rng, QPointF centre, double width, double height)
{
    const int scale = 4;
    const int w = int(width + height * 2) / scale, h = int(height * 2.2) / scale;
    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter q(&layer);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        const QPointF mid(w / 2.0, h * 0.62);
        const double cw = width / scale, ch = height / scale;
        // The flat base.
        q.setBrush(QColor(238, 243, 250));
        q.drawRoundedRect(QRectF(mid.x() - cw / 2, mid.y() - ch * 0.3, cw, ch * 0.45), ch * 0.22, ch * 0.22);
        // Puffs: a shaded one below, then a white one a little higher.
        const int puffs = 5 + int(width / 40);
        for (int shade = 0; shade < 2; ++shade) {
            QRandomGenerator local(rng.generate());
            for (int i = 0; i < puffs; ++i) {
                const double t = (i + 0.2 + 0.6 * local.generateDouble()) / puffs;
                const double rise = 1.0 - 4.0 * (t - 0.5) * (t - 0.5);
                const double r = ch * (0.22 + 0.3 * rise) * (0.8 + 0.4 * local.generateDouble());
                const QPointF c(mid.x() + (t - 0.5) * cw * 0.9, mid.y() - rise * ch * 0.25 - (shade ? r * 0.12 : 0));
                q.setBrush(shade ? QColor(255, 255, 255) : QColor(226, 233, 244));
                q.drawEllipse(c, r, r);
            }
        }
    }
    const QImage big = layer.scaled(w * scale, h * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.setOpacity(0.95);
    p.drawImage(QPointF(centre.x() - w * scale / 2.0, centre.y() - h * scale * 0.62), big);
    p.setOpacity(1.0);
}

QImage sky()
{
    QImage image(438, 400, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0.0, QColor(150, 196, 240));
    g.setColorAt(0.6, QColor(186, 218, 246));
    g.setColorAt(1.0, QColor(214, 234, 251));
    p.fillRect(image.rect(), g);

    QRandomGenerator rng(20261214);
    // Few clouds, and none in the middle band where the letters and the list
    // stand, so the board stays easy to read.
    cloud(p, rng, QPointF(70, 40), 130, 46);
    cloud(p, rng, QPointF(395, 22), 110, 36);
    cloud(p, rng, QPointF(250, 305), 150, 40);
    cloud(p, rng, QPointF(40, 300), 90, 30);
    cloud(p, rng, QPointF(410, 290), 80, 26);
    cloud(p, rng, QPointF(160, 385), 170, 44);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: search-art <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString file = out.filePath(QStringLiteral("sky.png"));
    if (!sky().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
