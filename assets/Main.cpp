// pelta-assets OUTDIR: draws the game's pictures into OUTDIR/pelta.bx4 and synthesises its four
// sound effects into OUTDIR/*.wav. pelta-assets --icons ICONDIR: draws the application icon into
// the hicolor theme under ICONDIR. The same machine gets the same bytes on every run.
#include "assets/Artwork.h"
#include "assets/Icon.h"
#include "assets/Palette.h"
#include "assets/Sounds.h"
#include "imagelib/BX4Writer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Writes bytes to path through a temporary file and a rename, so that an interrupted run never
// leaves a half-written file that looks newer than its sources. A file newer than this program
// was made after the program was built (by an earlier run or by hand) and is not replaced by the
// program's own, older, idea of it.
void WriteDataFile(const fs::path& path, const std::vector<uint8_t>& bytes,
                   const fs::file_time_type& programTime) {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::last_write_time(path, ec) > programTime && !ec) {
        std::cout << "pelta-assets: keeping " << path.string()
                  << ", which is newer than this program\n";
        return;
    }
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, path);
}

// The sizes of the hicolor theme that the build installs, in pixels.
constexpr int IconSizes[] = {PELTA_ICON_SIZES};

void WriteIcons(const fs::path& iconDir, const fs::file_time_type& programTime) {
    for (int size : IconSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!DrawIcon(size).save(&buffer, "PNG")) {
            throw std::runtime_error("cannot encode the icon as PNG");
        }
        const fs::path dir =
            iconDir / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir);
        WriteDataFile(dir / (PELTA_APP_ID ".png"), std::vector<uint8_t>(png.begin(), png.end()),
                      programTime);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool icons = argc == 3 && std::string_view(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::cerr
            << "usage: pelta-assets OUTDIR | pelta-assets --icons ICONDIR\n"
               "writes OUTDIR/pelta.bx4 and OUTDIR/chord.wav, ouch.wav, bugle.wav, gong.wav, or\n"
               "ICONDIR/hicolor/<n>x<n>/apps/" PELTA_APP_ID ".png\n";
        return 2;
    }
    // Drawing needs fonts and painters, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const fs::file_time_type programTime =
            fs::last_write_time(QCoreApplication::applicationFilePath().toStdString());
        if (icons) {
            WriteIcons(argv[2], programTime);
            return 0;
        }
        const fs::path outDir = argv[1];
        fs::create_directories(outDir);

        const TArtFonts fonts = LoadArtFonts();
        const TAssetPalette palette;
        WriteDataFile(outDir / "pelta.bx4",
                      BuildBX4Library(palette.Table(), DrawAllArtwork(palette, fonts)),
                      programTime);
        for (const TSound& sound : SynthesiseSounds()) {
            WriteDataFile(outDir / (sound.Name + ".wav"), WaveFileBytes(sound.Samples),
                          programTime);
        }
    } catch (const std::exception& e) {
        std::cerr << "pelta-assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
