// Draws an SVG drawing at fixed sizes into PNG files, at build time, so
// that the program's window gets its icon without rendering a drawing
// while it starts.
//   rasterize DRAWING OUTPUT_PREFIX SIZE...
// writes OUTPUT_PREFIX-SIZE.png for each SIZE.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: rasterize DRAWING OUTPUT_PREFIX SIZE...\n");
        return 2;
    }
    QSvgRenderer drawing(arguments.at(1));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "rasterize: %s is no drawing\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString &size : arguments.mid(3)) {
        const int extent = size.toInt();
        if (extent <= 0) {
            std::fprintf(stderr, "rasterize: size %s?\n", qPrintable(size));
            return 2;
        }
        // Drawn as the toolkit draws an SVG icon: premultiplied, on transparency.
        QImage image(extent, extent, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter);
        painter.end();
        const QString file = arguments.at(2) + QLatin1Char('-') + size + QStringLiteral(".png");
        // Stored, not deflated: the resource collection compresses each
        // file with zlib, which would not shrink a deflated one, and so
        // leave it uncompressed.
        if (!image.save(file, "PNG", 100)) {
            std::fprintf(stderr, "rasterize: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
