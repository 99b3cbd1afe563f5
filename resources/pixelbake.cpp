// Draws the programs' icon from its SVG at every size in iconpixels.h and writes the pixels out
// as C++ source. scripts/icon-pixels runs it; its output, resources/iconpixels.cpp, is committed.
// Usage: orvelo_pixelbake ICON.svg OUT.cpp

#include "resources/iconpixels.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

// One image as a premultiplied ARGB array named `name`.
void writePixels(QTextStream &s, const QString &name, const QImage &image) {
    s << "const quint32 " << name << "[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            s << (((y * image.width() + x) % 8) == 0 ? "\n    " : " ") << "0x" << Qt::hex << line[x]
              << Qt::dec << ',';
    }
    s << "\n};\n";
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvelo_pixelbake ICON.svg OUT.cpp\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString svg = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "orvelo_pixelbake: %s is no usable SVG\n", qPrintable(svg));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "orvelo_pixelbake: cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream s(&out);
    s << "// Drawn from " << svg.section('/', -1)
      << " by scripts/icon-pixels: do not edit.\n#include \"iconpixels.h\"\n\n"
      << "// clang-format off\nnamespace orvelo::icon {\n\n";
    for (const int side : orvelo::icon::kSides) {
        // As a pixmap on the screen would be drawn: transparent, then the SVG over it.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        writePixels(s, QStringLiteral("kPixels%1").arg(side), image);
    }
    s << "\nconst quint32 *const kPixels[kSideCount] = {";
    for (const int side : orvelo::icon::kSides)
        s << "kPixels" << side << ", ";
    s << "};\n\n} // namespace orvelo::icon\n";
    s.flush();
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
