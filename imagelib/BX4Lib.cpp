#include "imagelib/BX4Lib.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Image.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rollback.h"
#include "platform/core/Streams.h"

#include <algorithm>
#include <limits>

using namespace platform;

namespace {

[[noreturn]] void FileHeaderInvalid() {
    throw BX4Exception("ValidateBX4FileHeader: header invalid");
}

template <class TNode> TNode& NodeOf(TNode* node, const char* routine) {
    if (node == nullptr) {
        throw BX4Exception(std::string(routine) + ": no image");
    }
    return *node;
}

} // namespace

TImageNode::TImageNode(std::string name) : Name(std::move(name)) {}

TImageNode::~TImageNode() {
    if (ImageData) {
        Image->FreeImageData(std::move(ImageData));
    }
}

TBX4Library::TBX4Library(TComponent* owner) : TComponent(owner) {}

TBX4Library::~TBX4Library() {
    DestroyComponents();
    try {
        Close();
    } catch (const std::exception&) {
        // The library is closed and empty either way; a destructor has nobody to report to.
    }
}

void TBX4Library::Open(const std::string& fileName, bool readOnly) {
    Close();
    // Any failure below leaves the library closed and empty, and the first error is the one passed
    // on.
    TRollback guard([this] {
        try {
            Close();
        } catch (const std::exception&) {
        }
    });

    FileName = fileName;
    // A read-only installation still opens its library; only a file opened for writing gets its
    // length restored on Close.
    Stream = std::make_unique<TFileStream>(fileName, readOnly ? TFileMode::OpenRead
                                                              : TFileMode::OpenReadWriteOrRead);
    Writable = Stream->IsWritable();

    // A file that ends inside the file header or the colour table is refused with the header's
    // message rather than read into half-filled buffers.
    uint8_t header[BX4FileHeaderSize];
    if (Stream->Read(header, sizeof header) != int32_t(sizeof header)) {
        FileHeaderInvalid();
    }
    ValidateBX4FileHeader(header);
    uint8_t colours[BX4ColourTableSize];
    if (Stream->Read(colours, sizeof colours) != int32_t(sizeof colours)) {
        FileHeaderInvalid();
    }
    ColorTable = std::make_unique<TBX4ColourTable>();
    for (size_t i = 0; i < ColorTable->size(); ++i) {
        (*ColorTable)[i] =
            TBX4Colour{colours[4 * i], colours[4 * i + 1], colours[4 * i + 2], colours[4 * i + 3]};
    }
    GetHPal();
    int64_t size = Stream->GetSize();
    if (size > std::numeric_limits<int32_t>::max()) {
        throw BX4Exception("Open: file too large");
    }
    OpenSize = static_cast<int32_t>(size);
    LoadDirectory();
    guard.Commit();
}

void TBX4Library::LoadDirectory() {
    Directory.clear();
    int32_t p = BX4FirstRecordOffset;
    while (p < OpenSize) {
        Stream->SetPosition(p);
        std::string name = TBX4Image::ReadName(*Stream);
        Stream->SetPosition(p);
        int32_t length = TBX4Image::ReadRecordSize(*Stream);
        // A record that claims to run past the end of the file cannot be read.
        if (int64_t(p) + length > OpenSize) {
            throw BX4Exception("Invalid BX4 image header");
        }
        Directory[BX4LowerName(name)] = p;
        p += length;
    }
}

void TBX4Library::Close() {
    // Whatever happens to the file, every node, the directory, the palette and the colour table go.
    struct TRelease {
        TBX4Library& Library;
        ~TRelease() {
            Library.Images.Clear();
            Library.Directory.clear();
            if (Library.PaletteHandle != 0) {
                DeleteObject(Library.PaletteHandle);
                Library.PaletteHandle = 0;
            }
            Library.ColorTable.reset();
            Library.FileName.clear();
            Library.Stream.reset();
            Library.OpenSize = 0;
            Library.Writable = false;
        }
    } release{*this};

    // Only a file this library could have written to is cut back; a longer file is cut to the
    // length it had at Open, a shorter one is left as it is rather than padded. The cut goes
    // through the open file: a file put in its place by name meanwhile is somebody else's.
    if (Stream && Writable && OpenSize > 0) {
        Stream->Truncate(OpenSize);
    }
}

TImageNode* TBX4Library::GetImage(const std::string& name) {
    TImageNode* node = FindNode(name);
    if (node == nullptr) {
        CheckImageName(name, true);
        auto fresh = std::make_unique<TImageNode>(BX4LowerName(name));
        Stream->SetPosition(ImageOffset(name));
        fresh->Image = std::make_unique<TBX4Image>();
        fresh->Image->LoadFromLibrary(*Stream);
        fresh->Image->DecodeAll();
        node = fresh.get();
        Images.Add(std::move(fresh));
    }
    ++node->RefCount;
    return node;
}

void TBX4Library::ReleaseImage(TImageNode* node) {
    // Only a node of this library's list is this library's to count down and free: another
    // library's node is left alone, its holders still counted.
    if (node == nullptr || !Images.Contains(node)) {
        return;
    }
    if (node->RefCount > 0) {
        --node->RefCount;
    }
    if (node->RefCount == 0) {
        Images.Remove(node);
    }
}

TImageNode* TBX4Library::CreateImage(const std::string& name, uint16_t width, uint16_t height) {
    auto fresh = std::make_unique<TImageNode>(BX4LowerName(name));
    fresh->Image = std::make_unique<TBX4Image>();
    fresh->Image->Initialize("", nullptr, width, height);
    TImageNode* node = fresh.get();
    Images.Add(std::move(fresh));
    return node;
}

void TBX4Library::GetImageSize(const TImageNode* node, uint16_t& width, uint16_t& height) const {
    NodeOf(node, "GetImageSize").Image->GetSize(width, height);
}

TBX4ImageData* TBX4Library::GetImageData(TImageNode* node) {
    TImageNode& n = NodeOf(node, "GetImageData");
    if (!n.ImageData) {
        n.ImageData = n.Image->CreateImageData(BitmapInfoTemplate);
        n.DataCount = 0;
    }
    ++n.DataCount;
    return n.ImageData.get();
}

void TBX4Library::ReleaseImageData(TImageNode* node) {
    if (node == nullptr || !node->ImageData) {
        return;
    }
    if (node->DataCount > 0) {
        --node->DataCount;
    }
    if (node->DataCount == 0) {
        node->Image->FreeImageData(std::move(node->ImageData));
    }
}

void TBX4Library::DrawImage(HDC dc, TImageNode* node) {
    TBitmapInfo info = BitmapInfoTemplate;
    NodeOf(node, "DrawImage").Image->Draw(dc, info);
}

void TBX4Library::DrawImageAt(HDC dc, int16_t y, int16_t x, TImageNode* node) {
    TBitmapInfo info = BitmapInfoTemplate;
    NodeOf(node, "DrawImageAt").Image->DrawAt(dc, info, x, y);
}

HPALETTE TBX4Library::GetHPal() {
    if (PaletteHandle != 0) {
        return PaletteHandle;
    }
    if (!ColorTable) {
        throw BX4Exception("GetHPal: global palette unavailable");
    }
    TScreenDC screen;
    const bool staticMode = GetSystemPaletteUse(screen.Get()) == SYSPAL_STATIC;
    auto record = std::make_unique<TLogPalette>();
    record->Version = 0x300;
    record->NumEntries = MaxPaletteEntries;
    GetSystemPaletteEntries(screen.Get(), 0, MaxPaletteEntries, record->Entries.data());
    const int reserved = staticMode ? GetDeviceCaps(screen.Get(), NUMCOLORS) : 2;
    // Half of the reserved colours sit at each end; a count that is negative or beyond the palette
    // would index outside it, so the half is held to 0..128.
    const int half = std::clamp(reserved / 2, 0, 128);
    for (int i = half; i <= 255 - half; ++i) {
        const TBX4Colour& c = (*ColorTable)[static_cast<size_t>(i)];
        record->Entries[static_cast<size_t>(i)] =
            TPaletteEntry{c.Red, c.Green, c.Blue, PC_NOCOLLAPSE};
    }
    if (staticMode) {
        for (int i = 0; i < half; ++i) {
            record->Entries[static_cast<size_t>(i)].Flags = 0;
            record->Entries[static_cast<size_t>(255 - i)].Flags = 0;
        }
    } else {
        record->Entries[0] = TPaletteEntry{0, 0, 0, 0};
        record->Entries[255] = TPaletteEntry{255, 255, 255, 0};
    }
    HPALETTE palette = CreatePalette(*record);
    if (palette == 0) {
        throw BX4Exception("GetHPal: CreatePalette failed");
    }
    PaletteHandle = palette;
    return palette;
}

int32_t TBX4Library::ImageOffset(const std::string& name) const {
    auto it = Directory.find(BX4LowerName(name));
    return it == Directory.end() ? 0 : it->second;
}

void TBX4Library::CheckImageName(const std::string& name, bool mustExist) const {
    if (ImageExists(name) == mustExist) {
        return;
    }
    if (mustExist) {
        throw BX4Exception("Image \"" + name + "\" does not exist");
    }
    throw BX4Exception("Image name \"" + name + "\" is already in use");
}

TImageNode* TBX4Library::FindNode(const std::string& name) const {
    const std::string key = BX4LowerName(name);
    for (TOxuNode* n = Images.GetNext(nullptr); n != nullptr; n = Images.GetNext(n)) {
        auto* node = CheckedCast<TImageNode>(n);
        if (node->Name == key) {
            return node;
        }
    }
    return nullptr;
}
