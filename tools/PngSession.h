// The libpng structures of one read or write of a PNG file, freed with it. libpng's errors are
// kept as a message and end the libpng call through its jump buffer; its warnings say nothing.
#pragma once

#include <png.h>

#include <string>

class TPngSession {
public:
    enum class TKind { Read, Write };

    explicit TPngSession(TKind kind);
    ~TPngSession();
    TPngSession(const TPngSession&) = delete;
    TPngSession& operator=(const TPngSession&) = delete;

    // False when libpng could not make its structures (out of memory).
    bool Valid() const { return Info != nullptr; }
    // The last error libpng reported.
    std::string Error() const { return Message[0] != 0 ? Message : "libpng failed"; }

    png_structp Png = nullptr;
    png_infop Info = nullptr;

private:
    static void OnError(png_structp png, png_const_charp message);

    const TKind Kind;
    char Message[160] = {}; // cut to fit: nothing may allocate, or throw, inside libpng's frames
};
