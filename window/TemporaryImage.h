// A blank library image for one drawing, released in every case: the status line and the score
// panel are laid out in one, the pictures of recorded positions drawn in another.
#pragma once

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"

class TTemporaryImage {
public:
    TTemporaryImage(TBX4Library& library, uint16_t width, uint16_t height)
        : Library(library), Node(library.CreateImage("", width, height)) {}
    ~TTemporaryImage() { Library.ReleaseImage(Node); }
    TTemporaryImage(const TTemporaryImage&) = delete;
    TTemporaryImage& operator=(const TTemporaryImage&) = delete;

    // The image's pixel view, filled with colour.
    TBX4ImageData& BlankData(uint8_t colour) {
        TBX4ImageData& data = *Library.GetImageData(Node);
        data.FillRect(data.GetBounds(), colour);
        return data;
    }

private:
    TBX4Library& Library;
    TImageNode* Node;
};
