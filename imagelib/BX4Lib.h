// The image library object: opens a library file, checks it, builds the shared 256-colour palette
// from its colour table, indexes its records by lower-cased name and hands out reference-counted
// images, loaded on first use; it also registers the blank images the program draws into.
#pragma once

#include "display/OxuList.h"
#include "imagelib/BX4Format.h"
#include "platform/core/Component.h"
#include "platform/core/Graphics.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {
class TFileStream;
}

class TBX4Image;
class TBX4ImageData;

// One shared image of the library with its holders' counts.
class TImageNode : public TOxuNode {
public:
    explicit TImageNode(std::string name);
    // Frees the pixel view through its image, then the image.
    ~TImageNode() override;

    std::string Name; // lower case
    int16_t RefCount = 0;
    int16_t DataCount = 0;
    std::unique_ptr<TBX4ImageData> ImageData;
    std::unique_ptr<TBX4Image> Image;
};

class TImageList : public TOxuList {};

// A component, so that a form can own it and it can own the fonts cut from its images.
class TBX4Library : public platform::TComponent {
public:
    explicit TBX4Library(platform::TComponent* owner = nullptr);
    // Frees the components it owns (fonts) while their images still exist, then closes the library;
    // an error while restoring the file's length is not reported from here.
    ~TBX4Library() override;
    TBX4Library(const TBX4Library&) = delete;
    TBX4Library& operator=(const TBX4Library&) = delete;

    // Opens a library file for reading only, or else for reading and writing when allowed and for
    // reading only otherwise. Errors ("Cannot open file %s", the header and record checks, the
    // palette) are passed on after the library has been closed again.
    void Open(const std::string& fileName, bool readOnly = false);
    // Frees every node whatever its count, empties the directory, deletes the palette, closes the
    // file and, for a file opened for writing, first cuts that open file back to the length it
    // had when opened.
    void Close();

    // The shared node for the name (any ASCII case), loaded from the file on first use; counts one
    // reference. A name the file does not hold raises: Image "name" does not exist.
    TImageNode* GetImage(const std::string& name);
    // Drops one reference; at zero the node is unlinked and freed. nullptr, or a node that is not
    // in this library, changes nothing.
    void ReleaseImage(TImageNode* node);
    // Registers a blank image of that size (pixels undefined until drawn); its RefCount is 0.
    TImageNode* CreateImage(const std::string& name, uint16_t width, uint16_t height);
    void GetImageSize(const TImageNode* node, uint16_t& width, uint16_t& height) const;
    // The node's pixel view, created on first use; counts one use.
    TBX4ImageData* GetImageData(TImageNode* node);
    // Drops one use; at zero the view is freed.
    void ReleaseImageData(TImageNode* node);
    // Draws the node's picture opaque with its top-left at (0, 0) or (x, y) of dc; the caller has
    // selected and realised GetHPal into dc.
    void DrawImage(platform::HDC dc, TImageNode* node);
    void DrawImageAt(platform::HDC dc, int16_t y, int16_t x, TImageNode* node);
    // The logical palette built from the colour table, kept until Close; callers do not delete it.
    platform::HPALETTE GetHPal();
    // File offset of the record with that name, 0 when there is none.
    int32_t ImageOffset(const std::string& name) const;
    bool ImageExists(const std::string& name) const { return ImageOffset(name) > 0; }
    // Raises BX4Exception unless ImageExists(name) equals mustExist.
    void CheckImageName(const std::string& name, bool mustExist) const;
    // The first node whose name equals the lower-cased name, or nullptr.
    TImageNode* FindNode(const std::string& name) const;

    bool IsOpen() const { return Stream != nullptr; }
    // Whether the file was opened for writing (a read-only file still opens).
    bool IsWritable() const { return Writable; }

    std::string FileName;
    TImageList Images;
    std::unique_ptr<TBX4ColourTable> ColorTable;
    platform::HPALETTE PaletteHandle = 0;
    // Lower-cased name to record offset; of several records with one name the last one wins.
    std::map<std::string, int32_t> Directory;
    std::unique_ptr<platform::TFileStream> Stream;
    int32_t OpenSize = 0;

private:
    void LoadDirectory();
    bool Writable = false;
};
