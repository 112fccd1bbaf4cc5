// Loads the DejaVu fonts from their installed files, so that every machine with the same package
// draws the same glyphs whatever its font configuration.
#include "assets/Artwork.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <stdexcept>

namespace {

constexpr const char* FontDir = "/usr/share/fonts/truetype/dejavu/";

QString LoadFamily(const char* fileName) {
    const QString path = QString(FontDir) + fileName;
    const auto failure = [&](const char* what) {
        return std::runtime_error(std::string("font file ") + path.toStdString() + " " + what +
                                  " (install the package fonts-dejavu-core)");
    };
    if (!QFile::exists(path)) {
        throw failure("is missing");
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        throw failure("cannot be loaded");
    }
    return families.front();
}

} // namespace

TArtFonts LoadArtFonts() {
    TArtFonts fonts;
    fonts.SansBold = LoadFamily("DejaVuSans-Bold.ttf");
    fonts.SerifBold = LoadFamily("DejaVuSerif-Bold.ttf");
    return fonts;
}
