#include "resources/icon.h"

#include "resources/iconpixels.h"

#include <QImage>
#include <QPixmap>

namespace orvelo {

QIcon orveloIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (int i = 0; i < icon::kSideCount; ++i) {
            const int side = icon::kSides[static_cast<std::size_t>(i)];
            // The image reads the pixels where they are; they live as long as the program.
            const QImage image(reinterpret_cast<const uchar *>(icon::kPixels[i]), side, side,
                               side * 4, QImage::Format_ARGB32_Premultiplied);
            made.addPixmap(QPixmap::fromImage(image));
        }
        return made;
    }();
    return icon;
}

} // namespace orvelo
