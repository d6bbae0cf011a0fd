// Draws an SVG drawing at fixed sizes, at build time, so that the program's
// window gets its icon without rendering a drawing while it starts.
//   rasterize DRAWING OUTPUT_DIR SIZE...
// writes OUTPUT_DIR/SIZE.rgba for each SIZE: SIZE x SIZE premultiplied
// pixels, row by row, the bytes of each red, green, blue and alpha. Raw
// pixels rather than an image file: reading any image file makes the
// toolkit look through its image format plugins first, which costs more
// than the rest of the icon.
#include <QCoreApplication>
#include <QFile>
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
        std::fprintf(stderr, "usage: rasterize DRAWING OUTPUT_DIR SIZE...\n");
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
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        QFile file(arguments.at(2) + QLatin1Char('/') + size + QStringLiteral(".rgba"));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()) !=
                image.sizeInBytes()) {
            std::fprintf(stderr, "rasterize: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
