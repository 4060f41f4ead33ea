// The desktop icons are the icon generator's: redrawn, each size matches the committed file but
// for the odd edge pixel that another rasteriser may move, so a changed plane redraws the icons.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(IconsGenerator, RedrawsTheCommittedIcons)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess generator;
    generator.start(FERROWIND_DRAW_ICONS, {folder.path()});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QString("hicolor/%1x%1/apps/example.ferrowind.Ferrowind.png").arg(size);
        SCOPED_TRACE(file.toStdString());
        const QImage drawn(folder.filePath(file)), committed(QString(FERROWIND_ICONS_DIR) + "/" + file);
        ASSERT_EQ(drawn.size(), QSize(size, size));
        ASSERT_EQ(committed.size(), QSize(size, size));
        const QImage a = drawn.convertToFormat(QImage::Format_ARGB32), b = committed.convertToFormat(QImage::Format_ARGB32);
        long difference = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                              std::abs(qAlpha(p) - qAlpha(q));
            }
        EXPECT_LT(difference, 2L * size * size) << "on average two steps a pixel: redraw the icons";
    }
}

} // namespace
