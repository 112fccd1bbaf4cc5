// Arbitrary bytes as the sound module's file and as its digest file. The ELF check of the bytes
// never reads outside them; the private copy of a module with its own digest beside it is turned
// down exactly when the ELF check turns the bytes down, and for the same reason; a digest file
// gives the digest its first 64 characters spell, or none.
#include "fuzz/ScratchFolder.h"
#include "platform/qt/ModuleCopy.h"
#include "platform/qt/ModuleFile.h"

#include <QCryptographicHash>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/mman.h>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    Check(out.good());
}

void CheckDigestText(std::string_view text) {
    const std::optional<platform::TModuleDigest> digest = platform::ParseModuleDigest(text);
    if (!digest) {
        return;
    }
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(digest->data()), qsizetype(digest->size()))
            .toHex();
    Check(text.size() >= 64);
    for (size_t k = 0; k < 64; ++k) {
        Check(std::tolower(static_cast<unsigned char>(text[k])) == hex[qsizetype(k)]);
    }
    Check(text.size() == 64 || std::isspace(static_cast<unsigned char>(text[64])));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TScratchFolder folder("sound-module");
    static const std::string module = folder.Dir + "/pelta-sound.so";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckDigestText(bytes);

    const platform::TFileDescriptor file(::memfd_create("module", MFD_CLOEXEC));
    Check(file.Valid() && platform::WriteAll(file.Get(), bytes));
    const std::string fault = platform::ModuleFileFault(file.Get());

    Write(module, bytes);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(data, qsizetype(size)), QCryptographicHash::Sha256);
    Write(platform::ModuleDigestPath(module), digest.toHex().toStdString() + "  pelta-sound.so\n");
    const platform::TModuleCopy copy = platform::CopyCheckedModule(module);
    Check(copy.Fault == fault && copy.Fd.Valid() == fault.empty());
    return 0;
}
