// The display set-up: the first screen from the library the build wrote, what is decoded before it
// is shown, and set-ups that stop early still leaving a window that paints and ends in order.
#include "tests/window/ScreenTestBase.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Messages.h"
#include "platform/core/Random.h"

#include <fstream>

using namespace platform;

namespace {

std::vector<std::string> NodeNames(TBX4Library& library) {
    std::vector<std::string> names;
    for (TOxuNode* n = library.Images.GetNext(nullptr); n != nullptr;
         n = library.Images.GetNext(n)) {
        names.push_back(static_cast<TImageNode*>(n)->Name);
    }
    return names;
}

TEST(SetUpTest, FirstScreenComesFromTheBuiltLibrary) {
    TScratchDir dir;
    std::filesystem::copy_file(ProgramDataDir() / LibraryFileName, LibraryFileName);
    TTestScreen screen;
    IniFileName.clear(); // as in a program just started: no settings file chosen yet
    screen.CreateDisplay();
    EXPECT_EQ(IniFileName, ExtractFileDir(ProgramFileName()) + "/pelta.ini");
    IniFileName = (dir.Path / "pelta.ini").string();
    screen.LoadSettings();
    SetRandSeed(3);
    screen.State.NextStarter = 1;
    screen.DrawScreen();
    screen.NewGame();

    // Only the images of the first screen are held; the font came and went with each redraw.
    EXPECT_EQ(NodeNames(*screen.Library),
              (std::vector<std::string>{"", "pieces", "caret", "valves", "title"}));
    EXPECT_EQ(screen.Library->ComponentCount(), 0u);

    EXPECT_EQ(screen.IndexAt(102, 250), FrameOuterIndex);
    EXPECT_EQ(screen.IndexAt(106, 250), FrameMiddleIndex);
    EXPECT_EQ(screen.IndexAt(108, 250), FrameInnerIndex);
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            // Below the piece box and clear of the valves: the square's own colour.
            const TPoint o = SquareOrigin(x, y);
            EXPECT_EQ(screen.IndexAt(o.X + 22, o.Y + 39),
                      SquareIndex[screen.State.Board[x][y].Colour])
                << x << "," << y;
        }
    }
    const auto inkIn = [&](const TRect& r) {
        int ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            for (int x = r.Left; x < r.Right; ++x) {
                ink += screen.IndexAt(x, y) != BackgroundIndex;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(Bounds(14, 6, 201, 74)), 500);   // the title
    EXPECT_GT(inkIn(Bounds(218, 50, 225, 43)), 100); // names and scores
    EXPECT_GT(inkIn(Bounds(52, 409, 387, 20)), 100); // "Player 1 to move"
    EXPECT_GT(inkIn(Bounds(453, 40, 35, 59)), 100);  // the two markers
    const TPoint home = PiecePoint(Point(1, 1));
    EXPECT_GT(inkIn(Bounds(home.X, home.Y, 35, 35)), 100); // a piece on its home

    // Everything drawn reached the paint box, through the library palette.
    for (int y = 0; y < PaintBoxHeight; y += 7) {
        for (int x = 0; x < PaintBoxWidth; x += 5) {
            ASSERT_EQ(screen.Surface.Pixel(x, y), screen.ColourOf(screen.IndexAt(x, y)))
                << x << "," << y;
        }
    }
    EXPECT_EQ(screen.DCRequests, screen.DCReleases);
    EXPECT_EQ(screen.Surface.SelectedPalette(), DEFAULT_PALETTE); // selected back after painting
    EXPECT_FALSE(screen.DrawingArea->IsDamaged());
}

TEST(SetUpTest, MissingLibraryFileStopsTheSetUpBeforeTheDrawingArea) {
    TScratchDir dir;
    TTestScreen screen;
    try {
        screen.CreateDisplay();
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file pelta.bx4");
    }
    EXPECT_FALSE(IniFileName.empty());
    EXPECT_EQ(screen.DrawingArea, nullptr);
    // The window still paints (nothing) and ends without touching the settings.
    screen.pbxPeltaPaint(Rect(0, 0, 492, 433));
    screen.UpdateScreen();
    screen.DrawStatusLine("x");
    screen.DrawScorePanel();
    EXPECT_EQ(screen.DCRequests, 0);
    IniFileName = (dir.Path / "pelta.ini").string();
    screen.SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(IniFileName));
}

TEST(SetUpTest, MissingImageStopsTheSetUpAtThatImage) {
    struct TCase {
        std::string LeftOut;
        bool PiecesLoaded;
    };
    for (const TCase& c : {TCase{"pieces", false}, TCase{"title", true}}) {
        SCOPED_TRACE(c.LeftOut);
        TScratchDir dir;
        WriteTestLibrary(LibraryFileName, c.LeftOut);
        TTestScreen screen;
        try {
            screen.CreateDisplay();
            ADD_FAILURE() << "no error";
        } catch (const BX4Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Image \"" + c.LeftOut + "\" does not exist");
        }
        ASSERT_NE(screen.DrawingArea, nullptr);
        EXPECT_EQ(screen.PiecesData != nullptr, c.PiecesLoaded);
        EXPECT_EQ(screen.TitleData, nullptr);
        // A repaint paints the drawing area; squares are drawn only while their images exist.
        screen.DrawingArea->FillRect(screen.DrawingArea->GetBounds(), BackgroundIndex);
        screen.MarkAllSquares();
        screen.pbxPeltaPaint(Rect(0, 0, 492, 433));
        EXPECT_EQ(screen.IndexAt(223, 250) == BackgroundIndex, !c.PiecesLoaded);
        EXPECT_EQ(screen.Surface.Pixel(223, 250), screen.ColourOf(screen.IndexAt(223, 250)));
        EXPECT_EQ(screen.DCRequests, screen.DCReleases);
    }
}

TEST(SetUpTest, DamagedLibraryFileIsReported) {
    TScratchDir dir;
    WriteTestLibrary(LibraryFileName);
    std::filesystem::resize_file(LibraryFileName, 200);
    TTestScreen screen;
    EXPECT_THROW(screen.CreateDisplay(), BX4Exception);
    EXPECT_EQ(screen.DrawingArea, nullptr);
    screen.pbxPeltaPaint(Rect(0, 0, 492, 433));
}

// A rebuild replaces the library while the game runs from its build folder: the game has it open
// for reading only, so quitting leaves the new file whole.
TEST(SetUpTest, TheLibraryReplacedWhileTheGameRunsIsLeftWhole) {
    TScratchDir dir;
    WriteTestLibrary(LibraryFileName, "title");
    {
        TTestScreen screen;
        EXPECT_THROW(screen.CreateDisplay(), BX4Exception); // no title: the set-up stops there
        ASSERT_TRUE(screen.Library->IsOpen());
        EXPECT_FALSE(screen.Library->IsWritable());
        WriteTestLibrary("rebuilt.bx4");
        std::filesystem::rename("rebuilt.bx4", LibraryFileName);
    }
    const auto size = std::filesystem::file_size(LibraryFileName);
    WriteTestLibrary("expected.bx4");
    EXPECT_EQ(size, std::filesystem::file_size("expected.bx4"));
    TTestScreen next;
    next.CreateDisplay();
    EXPECT_NE(next.TitleData, nullptr);
}

TEST(SetUpTest, DiagnosticsGoToAMessageBox) {
    TScratchDir dir;
    WriteTestLibrary(LibraryFileName);
    TTestScreen screen;
    screen.CreateDisplay();
    platform::TPoint p = Point(8, 1);
    screen.AdvancePiece(p, 1); // beyond player 1's goal
    ASSERT_EQ(screen.Boxes.size(), 1u);
    EXPECT_EQ(screen.Boxes[0].Text, "AdvancePiece: x=9 y=1");
    EXPECT_EQ(screen.Boxes[0].Caption, "Pelta");
    EXPECT_EQ(screen.Boxes[0].Flags, MB_OK);
}

} // namespace
