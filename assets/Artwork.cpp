// The whole set of pictures in the order they are stored in the library file.
#include "assets/Artwork.h"

std::vector<TBX4WriterImage> DrawAllArtwork(const TAssetPalette& palette, const TArtFonts& fonts) {
    std::vector<TBX4WriterImage> images;
    images.push_back(DrawPieces(palette));
    images.push_back(DrawCaret(palette));
    images.push_back(DrawValves(palette));
    images.push_back(DrawTitle(palette, fonts));
    // The board's pictures are drawn on every tick: they are decoded once when loaded. The font
    // and the button faces are decoded when first drawn.
    for (TBX4WriterImage& image : images) {
        image.DecodeOnLoad = true;
    }
    images.push_back(DrawFontSheet(palette, fonts));
    images.push_back(DrawFontMarks(palette, fonts));
    for (TBX4WriterImage& face : DrawButtonFaces(palette, fonts)) {
        images.push_back(std::move(face));
    }
    return images;
}
