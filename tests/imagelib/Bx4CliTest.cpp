// pelta-cli bx4: pack PNG files (indexed and colour) and extract them again with the same pixels
// and under safe, distinct file names, list the stored form of each segment, and report damaged
// files with the library's message and exit status 2.
#include "imagelib/BX4Image.h"
#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"
#include "tests/imagelib/BX4Fixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace bx4test;

namespace {

struct TRun {
    int Status;
    std::string Output; // standard output and standard error together
};

TRun Cli(const std::string& args) {
    std::string command = std::string(PELTA_CLI) + " bx4 " + args + " 2>&1";
    TRun run{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.Output.append(buffer.data(), n);
    }
    int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

QImage IndexedPicture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const TBX4Colour& c : TestColours()) {
        table.push_back(qRgb(c.Red, c.Green, c.Blue));
    }
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, uint((x / 4 + y / 3 + seed) % 30 + (x == y ? 200 : 0)));
        }
    }
    return image;
}

} // namespace

TEST(Bx4Cli, PackThenExtractGivesBackThePixels) {
    TTempDir dir;
    std::string palette = dir.Write("palette.bx4", BuildBX4Library(TestColours(), {}));
    QImage board = IndexedPicture(300, 250, 1); // two segments
    QImage small = IndexedPicture(7, 5, 2);
    ASSERT_TRUE(board.save(QString::fromStdString(dir.File("board.png"))));
    ASSERT_TRUE(small.save(QString::fromStdString(dir.File("Small.png"))));
    // A colour picture with clear pixels: colours of the table map to their indices.
    QImage piece(10, 10, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    const TBX4Colour c = TestColours()[186];
    for (int i = 2; i < 8; ++i) {
        piece.setPixel(i, i, qRgba(c.Red, c.Green, c.Blue, 255));
    }
    ASSERT_TRUE(piece.save(QString::fromStdString(dir.File("piece.png"))));

    std::string out = dir.File("out.bx4");
    TRun pack =
        Cli("pack " + out + " --palette " + palette + " --transparent 0 " + dir.File("board.png") +
            " " + dir.File("Small.png") + " " + dir.File("piece.png"));
    ASSERT_EQ(pack.Status, 0) << pack.Output;

    TRun list = Cli("list " + out);
    EXPECT_EQ(list.Status, 0) << list.Output;
    EXPECT_NE(list.Output.find("\"board\" at 1030: 300 x 250, 2 segments, state 2, opaque"),
              std::string::npos)
        << list.Output;
    EXPECT_NE(list.Output.find("segment 1: 125 lines, line-coded"), std::string::npos)
        << list.Output;
    EXPECT_NE(list.Output.find("\"piece\""), std::string::npos);
    EXPECT_NE(list.Output.find("transparent colour 0"), std::string::npos);
    EXPECT_NE(list.Output.find("3 records, 3 names"), std::string::npos);

    std::string all = dir.File("all");
    TRun extract = Cli("extract " + out + " --all " + all);
    ASSERT_EQ(extract.Status, 0) << extract.Output;
    for (auto [name, original] : {std::pair{"board", board}, std::pair{"Small", small}}) {
        QImage back(QString::fromStdString(all + "/" + name + ".png"));
        ASSERT_FALSE(back.isNull()) << name;
        ASSERT_EQ(back.format(), QImage::Format_Indexed8) << name;
        ASSERT_EQ(back.size(), original.size()) << name;
        for (int y = 0; y < back.height(); ++y) {
            for (int x = 0; x < back.width(); ++x) {
                ASSERT_EQ(back.pixelIndex(x, y), original.pixelIndex(x, y))
                    << name << x << "," << y;
            }
        }
    }
    TRun one = Cli("extract " + out + " PIECE " + dir.File("piece-back.png"));
    ASSERT_EQ(one.Status, 0) << one.Output;
    QImage back(QString::fromStdString(dir.File("piece-back.png")));
    EXPECT_EQ(back.pixelIndex(3, 3), 186);
    EXPECT_EQ(back.pixelIndex(3, 4), 0);
    EXPECT_EQ(qAlpha(back.pixel(3, 4)), 0); // the transparent colour is clear in the PNG

    // The extracted files pack again into the same pictures.
    std::string again = dir.File("again.bx4");
    TRun repack = Cli("pack " + again + " --palette " + all + "/board.png " + all + "/board.png " +
                      all + "/piece.png");
    ASSERT_EQ(repack.Status, 0) << repack.Output;
    TBX4Library library;
    library.Open(again);
    TImageNode* node = library.GetImage("piece");
    EXPECT_TRUE(node->Image->Header.Transparent);
    EXPECT_EQ(node->Image->Header.TransColour, 0);
}

// Lines past 32,767 are read too: the tallest images come out whole, top line first.
TEST(Bx4Cli, ExtractReadsTheTallestImages) {
    TTempDir dir;
    TBX4WriterImage tall;
    tall.Name = "tall";
    tall.Width = 1;
    tall.Height = 65535;
    for (uint32_t y = 0; y < tall.Height; ++y) {
        tall.Pixels.push_back(static_cast<uint8_t>(y * 7 + y / 256));
    }
    std::string file = dir.Write("tall.bx4", BuildBX4Library(TestColours(), {tall}));
    std::string png = dir.File("tall.png");
    TRun run = Cli("extract " + file + " tall " + png);
    ASSERT_EQ(run.Status, 0) << run.Output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.size(), QSize(1, 65535));
    for (int y = 0; y < image.height(); ++y) {
        ASSERT_EQ(image.pixelIndex(0, y), tall.Pixels[size_t(y)]) << "line " << y;
    }
}

TEST(Bx4Cli, BadFilesGiveTheLibrarysMessageAndStatus2) {
    TTempDir dir;
    TBytes good = LibraryBytes({TRecord("caret", 2, 1, {TBlock{200, 201, 0, {1, 2, 0, 0}}})});
    TBytes truncated = good;
    truncated.resize(1050);
    TBytes damaged = LibraryBytes({TRecord("bad", 2, 1, {TBlock{200, 201, BX4Encoded, {7}}})});
    const std::string fifo = dir.File("fifo.bx4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* Name;
        std::string Args;
        const char* Message;
    };
    const std::vector<Case> cases{
        {"truncated", "list " + dir.Write("t.bx4", truncated), "Invalid BX4 image header"},
        {"not a library", "list " + dir.Write("n.bx4", TBytes(2000, 'x')),
         "ValidateBX4FileHeader: header invalid"},
        {"damaged segment", "list " + dir.Write("d.bx4", damaged), "Decode: invalid line code"},
        {"damaged segment extracted",
         "extract " + dir.File("d.bx4") + " bad " + dir.File("bad.png"),
         "Decode: invalid line code"},
        {"missing file", "list " + dir.File("none.bx4"), "Cannot open file"},
        {"a FIFO, not waited on", "list " + fifo, "Cannot open file"},
        {"a folder", "list " + dir.File(""), "Cannot open file"},
        {"unknown image", "extract " + dir.Write("g.bx4", good) + " nothing " + dir.File("x.png"),
         "Image \"nothing\" does not exist"},
        {"usage", "frobnicate", "usage: pelta-cli bx4"},
        {"bad index",
         "pack " + dir.File("o.bx4") + " --palette " + dir.File("g.bx4") + " --transparent 300",
         "--transparent takes a palette index"},
    };
    for (const Case& c : cases) {
        TRun run = Cli(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Name << ": " << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Name << ": " << run.Output;
    }
}

TEST(Bx4Cli, ExtractAllNamesFilesInsideTheFolderAndApart) {
    // Names from the file keep to plain characters, and two that meet without regard to case get
    // a number, so that neither file replaces the other.
    TTempDir dir;
    auto record = [](const char* name) {
        return TRecord(name, 2, 1, {TBlock{200, 201, 0, {1, 2, 0, 0}}});
    };
    std::string file = dir.Write(
        "n.bx4", LibraryBytes({record("../up"), record("a.b"), record("A_B"), record("")}));
    std::string all = dir.File("all");
    TRun extract = Cli("extract " + file + " --all " + all);
    ASSERT_EQ(extract.Status, 0) << extract.Output;
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(all)) {
        listed.push_back(entry.path().filename().string());
    }
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> expected{"A_B-2.png", "_.png", "___up.png", "a_b.png"};
    EXPECT_EQ(listed, expected) << extract.Output;
}
