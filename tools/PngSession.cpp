/*
 * Makes and frees libpng's structures for reading or writing, and turns a libpng error into a
 * stored message and a jump back to the caller's setjmp.
 */
#include "tools/PngSession.h"

#include <cstring>

namespace {

void OnWarning(png_structp, png_const_charp) {}

} // namespace

TPngSession::TPngSession(TKind kind) : Kind(kind) {
    Png = kind == TKind::Read
              ? png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning)
              : png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    Info = Png != nullptr ? png_create_info_struct(Png) : nullptr;
}

TPngSession::~TPngSession() {
    if (Kind == TKind::Read) {
        png_destroy_read_struct(&Png, &Info, nullptr);
    } else {
        png_destroy_write_struct(&Png, &Info);
    }
}

void TPngSession::OnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<TPngSession*>(png_get_error_ptr(png));
    // Message starts zeroed and its last byte is not written here, so a longer text, cut to 159
    // characters, still ends in a null.
    std::strncpy(session->Message, message, sizeof session->Message - 1);
    png_longjmp(png, 1);
}
