// ferrowind-draw-icons [FOLDER]: draws the game's icon, player 1's plane climbing across a disc
// of sky, at the sizes of the desktop's hicolor theme, into FOLDER (dist/icons by default) as
// FOLDER/hicolor/SIZExSIZE/apps/example.ferrowind.Ferrowind.png. Every run writes the same bytes.
#include "Drawings.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace pictures;

Layer drawIcon(int size)
{
    const float s = static_cast<float>(size);
    Layer icon(size, size);
    // The disc: a sky that is deep above and pale at the horizon, with a darker rim that keeps
    // it apart from light and dark panels alike.
    const Grid disc = coverage(ellipsePath(s / 2, s / 2, s * 0.47f, s * 0.47f), size, size);
    const Grid inner = coverage(ellipsePath(s / 2, s / 2, s * 0.47f - std::max(1.0f, s / 32), s * 0.47f - std::max(1.0f, s / 32)),
                                size, size);
    icon.paint(disc, rgb(22, 58, 110));
    icon.paintWith(inner, [s](int, int y) { return mix(rgb(40, 104, 186), rgb(168, 208, 240), static_cast<float>(y) / s); });
    // The plane, larger than the disc allows it to sit whole in: its wings reach the rim.
    const int planeSize = static_cast<int>(s * 0.92f);
    const Layer plane = drawPlane(Livery::Red, 45.0f, planeSize);
    icon.paintLayer(plane, (size - planeSize) / 2, (size - planeSize) / 2);
    return icon;
}

QImage toImage(const Layer& layer)
{
    QImage image(layer.width(), layer.height(), QImage::Format_ARGB32);
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const Rgba& p = layer.at(x, y);
            const auto channel = [&](float premultiplied) {
                return p.a > 0 ? static_cast<int>(clamp01(premultiplied / p.a) * 255.0f + 0.5f) : 0;
            };
            image.setPixel(x, y, qRgba(channel(p.r), channel(p.g), channel(p.b), static_cast<int>(clamp01(p.a) * 255.0f + 0.5f)));
        }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: ferrowind-draw-icons [FOLDER]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::filesystem::path folder = argc == 2 ? argv[1] : "dist/icons";
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / "hicolor" / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(apps, error);
        const std::filesystem::path file = apps / "example.ferrowind.Ferrowind.png";
        if (error || !toImage(drawIcon(size)).save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "error: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
