// The Qt sound backend's module under the offscreen platform: a missing, damaged or foreign module
// file is turned down before it is loaded.
#include "platform/core/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/ModuleFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// What a call writes to standard error, where the program's one-line reports go.
std::string StandardErrorOf(const std::function<void()>& call) {
    QTemporaryFile file;
    if (!file.open()) {
        return "(no temporary file)";
    }
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    call();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    file.seek(0);
    return file.readAll().toStdString();
}

QByteArray ModuleBytes() {
    QFile file(PELTA_SOUND_MODULE);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ElfW(Ehdr) & Header(QByteArray& bytes) {
    return *reinterpret_cast<ElfW(Ehdr)*>(bytes.data());
}

// Where the module's last segment ends in its file.
uint64_t SegmentsEnd(QByteArray bytes) {
    const ElfW(Ehdr)& header = Header(bytes);
    uint64_t end = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        const auto* segment = reinterpret_cast<const ElfW(Phdr)*>(
            bytes.constData() + header.e_phoff + i * sizeof(ElfW(Phdr)));
        end = std::max<uint64_t>(end, segment->p_offset + segment->p_filesz);
    }
    return end;
}

} // namespace

class SoundBackendTest : public QObject {
    Q_OBJECT

private slots:
    // A module that is missing, not a regular file, not a shared object of this machine, or cut
    // short of what its headers promise is turned down before the loader maps it, with one line
    // naming the file; so is one without the entry point, after loading. The game stays silent.
    void aModuleThatCannotBeLoadedIsTurnedDownWithOneLine() {
        QByteArray module = ModuleBytes();
        QVERIFY(module.size() > 20000);
        const uint64_t size = uint64_t(module.size());
        const ElfW(Ehdr) header = Header(module);
        const uint64_t segmentsEnd = SegmentsEnd(module);
        QVERIFY(segmentsEnd > 20000 && segmentsEnd < size);
        const auto cutShort = [](uint64_t promised, uint64_t has) {
            return "cut short: its headers promise " + std::to_string(promised) +
                   " bytes, the file has " + std::to_string(has);
        };
        struct TCase {
            const char* Name;
            std::function<QByteArray()> Bytes; // null: nothing made; empty function result: ""
            std::string Fault;                 // what the check says; "" for a loadable file
            std::string Line;                  // what the line says after the file's name
        };
        const auto edited = [module](const std::function<void(QByteArray&)>& edit) {
            return [module, edit] {
                QByteArray bytes = module;
                edit(bytes);
                return bytes;
            };
        };
        const std::vector<TCase> cases{
            {"missing", nullptr, "No such file or directory", "No such file or directory"},
            {"empty", [] { return QByteArray(); }, "not an ELF shared object",
             "not an ELF shared object"},
            {"text", [] { return QByteArray("not a module\n").repeated(100); },
             "not an ELF shared object", "not an ELF shared object"},
            {"cut inside the ELF header", [module] { return module.left(40); },
             cutShort(sizeof(ElfW(Ehdr)), 40), cutShort(sizeof(ElfW(Ehdr)), 40)},
            {"cut at 20000 bytes", [module] { return module.left(20000); }, cutShort(size, 20000),
             cutShort(size, 20000)},
            {"one byte short", [module] { return module.chopped(1); }, cutShort(size, size - 1),
             cutShort(size, size - 1)},
            {"no section headers, the last segment cut", edited([&](QByteArray& bytes) {
                 Header(bytes).e_shoff = 0;
                 Header(bytes).e_shnum = 0;
                 Header(bytes).e_shstrndx = 0;
                 bytes.truncate(qsizetype(segmentsEnd - 1));
             }),
             cutShort(segmentsEnd, segmentsEnd - 1), cutShort(segmentsEnd, segmentsEnd - 1)},
            {"program headers past the end",
             edited([&](QByteArray& bytes) { Header(bytes).e_phoff = size; }),
             cutShort(size + header.e_phnum * sizeof(ElfW(Phdr)), size),
             cutShort(size + header.e_phnum * sizeof(ElfW(Phdr)), size)},
            {"a table offset that wraps around",
             edited([](QByteArray& bytes) { Header(bytes).e_shoff = ~ElfW(Off)(0) - 64; }),
             "damaged ELF headers", "damaged ELF headers"},
            {"another ELF class", edited([](QByteArray& bytes) {
                 Header(bytes).e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
             }),
             "not a shared object for this machine", "not a shared object for this machine"},
            {"without the entry point", edited([](QByteArray& bytes) {
                 bytes.replace("PeltaCreateSoundBackend", "PeltaCreateSoundBackenX");
             }),
             "", "no entry point PeltaCreateSoundBackend"},
            {"with bytes after its end", edited([](QByteArray& bytes) { bytes.append(100, 'x'); }),
             "", ""},
        };
        QTemporaryDir dir;
        for (const TCase& c : cases) {
            const QString path = dir.filePath(QStringLiteral("%1/pelta-sound.so").arg(c.Name));
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            if (c.Bytes) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(c.Bytes());
            }
            const std::string file = path.toStdString();
            QVERIFY2(ModuleFileFault(file) == c.Fault, c.Name);
            if (c.Line.empty()) {
                continue;
            }
            const std::string line =
                StandardErrorOf([&] { TApplication::Instance()->StartSound(file); });
            QCOMPARE(line, "pelta: no sound effects: " + file + ": " + c.Line + "\n");
            QVERIFY2(SoundBackend() == nullptr, c.Name);
        }
        QCOMPARE(ModuleFileFault(dir.path().toStdString()), std::string("not a regular file"));
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    SoundBackendTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoundBackendTest.moc"
