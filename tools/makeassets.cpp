// makeassets: draws the program's artwork into a folder, so the committed files can be remade.
//
//   makeassets DIR     writes board.jpg (the bracket board's background) and the icon
//                      tarvesta.png, tarvesta-48.png and tarvesta-16.png
//
// Run it with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMatrix4x4>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QVector3D>

#include <cmath>
#include <iostream>

namespace {

constexpr QSize boardSize(788, 529);
constexpr int iconSize = 256;

// A fixed seed keeps the wood grain and the grain of the ball the same on every run.
constexpr quint32 grainSeed = 0x7a2e5u;

struct BallLook {
    QPointF centre;
    qreal radius = 0;
    QMatrix4x4 turn;
    qreal light = 1; // scales every colour, so the board can use a dim ball
    qreal seamWidth = 0;
    int rimShade = 215; // alpha of the darkening at the edge
};

QColor scaled(const QColor &colour, qreal factor)
{
    return QColor::fromRgbF(float(colour.redF() * factor), float(colour.greenF() * factor),
                            float(colour.blueF() * factor));
}

// Seams as circles on a unit sphere: two great circles at right angles and two small
// circles parallel to the second, which is the usual eight-panel layout.
QVector<QVector<QVector3D>> seamCircles()
{
    constexpr int steps = 240;
    const float side = 0.72f;
    const float small = std::sqrt(1.0f - side * side);
    QVector<QVector<QVector3D>> circles(4);
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) * 2.0f * float(M_PI) / steps;
        const float c = std::cos(t), s = std::sin(t);
        circles[0].append({c, 0, s});
        circles[1].append({0, c, s});
        circles[2].append({side, small * c, small * s});
        circles[3].append({-side, small * c, small * s});
    }
    return circles;
}

// Only the half facing the viewer is drawn; a seam is split where it goes round the back.
QVector<QPolygonF> visibleSeams(const BallLook &ball)
{
    QVector<QPolygonF> strokes;
    for (const auto &circle : seamCircles()) {
        QPolygonF current;
        for (const QVector3D &point : circle) {
            const QVector3D p = ball.turn.map(point);
            if (p.z() < 0.02f) {
                if (current.size() > 1)
                    strokes.append(current);
                current.clear();
                continue;
            }
            current.append(ball.centre + QPointF(p.x(), -p.y()) * ball.radius);
        }
        if (current.size() > 1)
            strokes.append(current);
    }
    return strokes;
}

void paintBallBody(QPainter &painter, const BallLook &ball)
{
    const QPointF lit = ball.centre + QPointF(-0.38, -0.42) * ball.radius;
    QRadialGradient body(ball.centre, ball.radius, lit);
    body.setColorAt(0.0, scaled(QColor(255, 160, 80), ball.light));
    body.setColorAt(0.35, scaled(QColor(226, 104, 34), ball.light));
    body.setColorAt(0.75, scaled(QColor(160, 62, 18), ball.light));
    body.setColorAt(1.0, scaled(QColor(70, 24, 8), ball.light));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(ball.centre, ball.radius, ball.radius);
}

// Fine dimples catch the light unevenly; without them a large ball looks like plastic.
void paintPebbles(QPainter &painter, const BallLook &ball)
{
    QRandomGenerator random(grainSeed);
    const int count = int(ball.radius * ball.radius * 0.35);
    const qreal dot = std::max<qreal>(0.8, ball.radius / 160.0);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const qreal angle = random.bounded(2.0 * M_PI);
        const qreal distance = std::sqrt(random.bounded(1.0)) * (ball.radius - dot);
        const QPointF at = ball.centre + QPointF(std::cos(angle), std::sin(angle)) * distance;
        const bool dark = random.bounded(2) == 0;
        painter.setBrush(dark ? QColor(0, 0, 0, 22) : QColor(255, 220, 180, int(14 * ball.light)));
        painter.drawEllipse(at, dot, dot);
    }
}

void paintSeams(QPainter &painter, const BallLook &ball)
{
    QPen seam(QColor(18, 8, 4), ball.seamWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(seam);
    for (const QPolygonF &stroke : visibleSeams(ball))
        painter.drawPolyline(stroke);
}

// Darkens the rim after the seams, so seams fade into the edge as on a real sphere.
void paintShade(QPainter &painter, const BallLook &ball)
{
    QRadialGradient shade(ball.centre + QPointF(-0.2, -0.25) * ball.radius, ball.radius * 1.25);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, ball.rimShade));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(ball.centre, ball.radius, ball.radius);
}

// A cool edge light from the far side separates the ball from a dark ground.
void paintRimLight(QPainter &painter, const BallLook &ball, int alpha)
{
    QPainterPath ring;
    ring.addEllipse(ball.centre, ball.radius, ball.radius);
    QPainterPath inner;
    const QPointF shift = QPointF(-0.012, -0.012) * ball.radius;
    inner.addEllipse(ball.centre + shift, ball.radius * 0.988, ball.radius * 0.988);
    QLinearGradient towards(ball.centre, ball.centre + QPointF(0.7, 0.7) * ball.radius);
    towards.setColorAt(0.0, QColor(120, 180, 255, 0));
    towards.setColorAt(1.0, QColor(120, 180, 255, alpha));
    painter.setPen(Qt::NoPen);
    painter.setBrush(towards);
    painter.drawPath(ring.subtracted(inner));
}

void paintBall(QPainter &painter, const BallLook &ball, bool pebbled, int rimAlpha)
{
    painter.save();
    paintBallBody(painter, ball);
    if (pebbled)
        paintPebbles(painter, ball);
    paintSeams(painter, ball);
    paintShade(painter, ball);
    if (rimAlpha > 0)
        paintRimLight(painter, ball, rimAlpha);
    painter.restore();
}

QMatrix4x4 ballTurn(float aroundY, float aroundX, float aroundZ)
{
    QMatrix4x4 turn;
    turn.rotate(aroundZ, 0, 0, 1);
    turn.rotate(aroundX, 1, 0, 0);
    turn.rotate(aroundY, 0, 1, 0);
    return turn;
}

// ---- board ----

void paintGround(QPainter &painter, const QRectF &area)
{
    QRadialGradient ground(area.center() + QPointF(0, -40), area.width() * 0.62);
    ground.setColorAt(0.0, QColor(26, 34, 54));
    ground.setColorAt(0.55, QColor(15, 20, 34));
    ground.setColorAt(1.0, QColor(5, 6, 11));
    painter.fillRect(area, ground);
}

// Planks run the length of the court; each differs a shade so the floor reads as wood.
void paintPlanks(QPainter &painter, const QRectF &area)
{
    QRandomGenerator random(grainSeed + 1);
    constexpr qreal plank = 13.0;
    painter.save();
    for (qreal y = 0; y < area.height(); y += plank) {
        const int warmth = random.bounded(0, 9);
        painter.fillRect(QRectF(0, y, area.width(), plank), QColor(120, 70, 30, warmth));
        painter.fillRect(QRectF(0, y, area.width(), 1), QColor(0, 0, 0, 28));
        qreal x = -random.bounded(300.0);
        while (x < area.width()) {
            x += 180 + random.bounded(260.0);
            painter.fillRect(QRectF(x, y, 1, plank), QColor(0, 0, 0, 22));
        }
    }
    painter.restore();
}

// Measures in feet keep the markings in true proportion; the ball hides the centre circle.
constexpr qreal courtLength = 94;
constexpr qreal courtWidth = 50;

// Draws the left end; the right end is the same drawing mirrored.
void paintCourtEnd(QPainter &painter, qreal foot, qreal middle)
{
    const QPointF basket(5.25 * foot, middle);
    painter.drawRect(QRectF(0, middle - 8 * foot, 19 * foot, 16 * foot));
    painter.drawEllipse(QPointF(19 * foot, middle), 6 * foot, 6 * foot);
    painter.drawEllipse(basket, 0.75 * foot, 0.75 * foot);
    painter.drawLine(QPointF(4 * foot, middle - 3 * foot), QPointF(4 * foot, middle + 3 * foot));
    const qreal arc = 23.75 * foot;
    const qreal corner = 22 * foot;
    const qreal reach = basket.x() + std::sqrt(arc * arc - corner * corner);
    for (const qreal side : {-1.0, 1.0})
        painter.drawLine(QPointF(0, middle + side * corner), QPointF(reach, middle + side * corner));
    const qreal sweep = std::asin(corner / arc) * 180 / M_PI;
    const QRectF circle(basket.x() - arc, middle - arc, 2 * arc, 2 * arc);
    painter.drawArc(circle, int(-sweep * 16), int(2 * sweep * 16));
}

// Court markings stay at a whisper of contrast: the bracket's lines must win over them.
void paintCourtLines(QPainter &painter, const QRectF &area)
{
    const qreal margin = 6;
    const qreal foot = (area.width() - 2 * margin) / courtLength;
    const qreal middle = area.center().y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(214, 196, 160, 32), 2));
    painter.setBrush(Qt::NoBrush);
    painter.translate(margin, 0);
    painter.drawRect(QRectF(0, middle - courtWidth / 2 * foot, courtLength * foot, courtWidth * foot));
    const qreal half = courtLength / 2 * foot;
    painter.drawLine(QPointF(half, middle - courtWidth / 2 * foot),
                     QPointF(half, middle + courtWidth / 2 * foot));
    painter.drawEllipse(QPointF(half, middle), 6 * foot, 6 * foot);
    paintCourtEnd(painter, foot, middle);
    painter.translate(courtLength * foot, 0);
    painter.scale(-1, 1);
    paintCourtEnd(painter, foot, middle);
    painter.restore();
}

// A faint pool of light under the ball, as if a spot hung above centre court.
void paintSpot(QPainter &painter, const QRectF &area)
{
    const QPointF floor = area.center() + QPointF(0, 40);
    QRadialGradient spot(floor, 300);
    spot.setColorAt(0.0, QColor(255, 190, 120, 26));
    spot.setColorAt(1.0, QColor(255, 190, 120, 0));
    painter.fillRect(area, spot);
}

// Two dim overhead lights, kept away from the headings at the top centre.
void paintArenaLights(QPainter &painter, const QRectF &area)
{
    for (const qreal x : {area.width() * 0.18, area.width() * 0.82}) {
        QRadialGradient glow(QPointF(x, -30), 300);
        glow.setColorAt(0.0, QColor(110, 140, 200, 34));
        glow.setColorAt(1.0, QColor(110, 140, 200, 0));
        painter.fillRect(area, glow);
    }
}

void paintBoardBall(QPainter &painter, const QRectF &area)
{
    BallLook ball;
    ball.centre = area.center() + QPointF(0, 22);
    ball.radius = 186;
    ball.turn = ballTurn(42, -16, -20);
    ball.light = 0.42;
    ball.seamWidth = 5.5;
    QRadialGradient shadow(ball.centre + QPointF(0, ball.radius * 0.9), ball.radius * 1.1);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 110));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(area, shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBall(painter, ball, true, 40);
}

void paintVignette(QPainter &painter, const QRectF &area)
{
    QRadialGradient edge(area.center(), area.width() * 0.6);
    edge.setColorAt(0.0, QColor(0, 0, 0, 0));
    edge.setColorAt(0.7, QColor(0, 0, 0, 30));
    edge.setColorAt(1.0, QColor(0, 0, 0, 130));
    painter.fillRect(area, edge);
}

// Noise of a level or two stops the smooth gradients from banding once saved as JPEG.
void dither(QImage &image)
{
    QRandomGenerator random(grainSeed + 2);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = random.bounded(-2, 3);
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
}

QImage boardImage()
{
    QImage image(boardSize, QImage::Format_RGB32);
    const QRectF area(QPointF(0, 0), QSizeF(boardSize));
    QPainter painter(&image);
    paintGround(painter, area);
    paintPlanks(painter, area);
    paintArenaLights(painter, area);
    paintSpot(painter, area);
    paintCourtLines(painter, area);
    paintBoardBall(painter, area);
    paintVignette(painter, area);
    painter.end();
    dither(image);
    return image;
}

// ---- icon ----

void paintIconBall(QPainter &painter)
{
    BallLook ball;
    ball.centre = QPointF(118, 118);
    ball.radius = 110;
    ball.turn = ballTurn(42, -16, -20);
    ball.light = 1.0;
    ball.seamWidth = 9;
    ball.rimShade = 130; // a lighter edge keeps the ball round on dark panels
    paintBall(painter, ball, false, 0);
    painter.setPen(QPen(QColor(40, 14, 4), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ball.centre, ball.radius - 2, ball.radius - 2);
}

QPainterPath bracketPath(const QRectF &box)
{
    const qreal left = box.left() + box.width() * 0.2;
    const qreal join = box.left() + box.width() * 0.55;
    const qreal right = box.right() - box.width() * 0.18;
    const qreal top = box.top() + box.height() * 0.28;
    const qreal bottom = box.bottom() - box.height() * 0.28;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(join, top);
    path.lineTo(join, bottom);
    path.lineTo(left, bottom);
    path.moveTo(join, box.center().y());
    path.lineTo(right, box.center().y());
    return path;
}

// The bracket sits on its own dark badge so it stays readable at the smallest sizes.
void paintIconBracket(QPainter &painter)
{
    const QRectF badge(136, 136, 112, 112);
    painter.setPen(QPen(QColor(255, 255, 255), 6));
    painter.setBrush(QColor(20, 34, 66));
    painter.drawRoundedRect(badge.adjusted(3, 3, -3, -3), 24, 24);
    painter.setPen(QPen(QColor(255, 214, 64), 14, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bracketPath(badge));
}

QImage iconImage()
{
    QImage image(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIconBall(painter);
    paintIconBracket(painter);
    return image;
}

bool save(const QImage &image, const QDir &folder, const QString &name, int quality = -1)
{
    const QString path = folder.filePath(name);
    if (image.save(path, nullptr, quality))
        return true;
    std::cerr << "makeassets: cannot write " << path.toStdString() << '\n';
    return false;
}

/// The icon at its drawn size, and scaled for the window's icon and the desktop's icon theme.
bool writeIcons(const QDir &folder)
{
    const QImage icon = iconImage();
    if (!save(icon, folder, "tarvesta.png"))
        return false;
    for (const int side : {16, 24, 32, 48, 64, 128}) {
        const QImage smaller = icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!save(smaller, folder, "tarvesta-" + QString::number(side) + ".png"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: makeassets DIR\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::cerr << "makeassets: cannot create " << argv[1] << '\n';
        return 1;
    }
    const bool written = save(boardImage(), folder, "board.jpg", 90) && writeIcons(folder);
    return written ? 0 : 1;
}
