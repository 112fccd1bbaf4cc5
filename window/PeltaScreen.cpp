// The display set-up, the drawing of the board into the drawing area, its refresh to the paint box,
// and the sound effects.
#include "window/PeltaScreen.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Messages.h"
#include "platform/core/Sound.h"
#include "platform/core/SysUtils.h"
#include "window/GameFiles.h"
#include "window/Narration.h"

#include <cstdlib>

using namespace platform;

namespace {

// Width of a square's interior plus one outline column: narrower in the two outer lanes.
int SquareWidth(int x) {
    return x == 1 || x == LaneCount ? 44 : 47;
}

// Selects a palette into a context as foreground palette and the previous one back in every case.
class TSelectedPalette {
public:
    TSelectedPalette(HDC dc, HPALETTE palette)
        : DC(dc), Previous(SelectPalette(dc, palette, false)) {}
    ~TSelectedPalette() {
        if (Previous != 0) {
            SelectPalette(DC, Previous, false);
        }
    }
    TSelectedPalette(const TSelectedPalette&) = delete;
    TSelectedPalette& operator=(const TSelectedPalette&) = delete;

private:
    HDC DC;
    HPALETTE Previous;
};

} // namespace

std::string IniFileName;

TPeltaScreen::TPeltaScreen() = default;

TPeltaScreen::~TPeltaScreen() = default;

void TPeltaScreen::CreateDisplay() {
    const TGameFiles files = FindGameFiles(ProgramFileName());
    // A settings file chosen before the window is made is kept: each window test keeps its own,
    // so that test programs running at once never share one; the practice file goes beside it.
    if (IniFileName.empty()) {
        IniFileName = files.SettingsFile;
        PracticeFileName = files.PracticeFile;
    } else {
        PracticeFileName = JoinPath(ExtractFileDir(IniFileName), PracticeFileBaseName);
    }

    Library = std::make_unique<TBX4Library>();
    // The game never writes its library: opened for reading only, so that closing it never cuts a
    // file that a rebuild or an installation put in its place meanwhile.
    Library->Open(LibraryFileName, /*readOnly=*/true);

    AreaImage = Library->CreateImage("", PaintBoxWidth, PaintBoxHeight);
    DrawingArea = Library->GetImageData(AreaImage);

    PiecesImage = Library->GetImage("pieces");
    PiecesData = Library->GetImageData(PiecesImage);
    CaretImage = Library->GetImage("caret");
    CaretData = Library->GetImageData(CaretImage);
    ValvesImage = Library->GetImage("valves");
    ValvesData = Library->GetImageData(ValvesImage);
    TitleImage = Library->GetImage("title");
    TitleData = Library->GetImageData(TitleImage);
}

bool TPeltaScreen::BoardImagesReady() const {
    return DrawingArea != nullptr && PiecesData != nullptr && CaretData != nullptr &&
           ValvesData != nullptr;
}

void TPeltaScreen::DrawScreen() {
    DrawingArea->FillRect(DrawingArea->GetBounds(), BackgroundIndex);
    DrawFrame(Rect(101, 98, 488, 402), 4, FrameOuterIndex);
    DrawFrame(Rect(105, 102, 484, 398), 5, FrameMiddleIndex);
    DrawFrame(Rect(108, 105, 481, 395), 1, FrameInnerIndex);
    DrawingArea->Blit(TitlePoint, *TitleData, Rect(0, 0, 201, 74));
    DrawScorePanel();
    DrawStatusLine("");
}

void TPeltaScreen::DrawFrame(const TRect& r, int16_t thickness, uint8_t index) {
    DrawFrameInto(*DrawingArea, r, thickness, index);
}

void TPeltaScreen::DrawFrameInto(TBX4ImageData& area, const TRect& r, int16_t thickness,
                                 uint8_t index) {
    const int t = thickness;
    area.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + t), index);
    area.FillRect(Rect(r.Left, r.Top + t, r.Left + t, r.Bottom), index);
    area.FillRect(Rect(r.Right - t, r.Top + t, r.Right, r.Bottom), index);
    area.FillRect(Rect(r.Left + t, r.Bottom - t, r.Right - t, r.Bottom), index);
}

void TPeltaScreen::DrawSquare(int x, int y) {
    try {
        DrawSquareInto(*DrawingArea, State.Board[x][y], x, y);
    } catch (...) {
        State.Animating = false; // the move animation stops where it stood
        throw;
    }
}

void TPeltaScreen::DrawSquareInto(TBX4ImageData& area, const TSquare& square, int x, int y) {
    const TPoint o = SquareOrigin(x, y);
    const int w = SquareWidth(x);

    DrawFrameInto(area, Bounds(o.X, o.Y, w + 1, 42), 1, OutlineIndex);
    area.FillRect(Bounds(o.X + 1, o.Y + 1, w - 1, 40), SquareIndex.at(square.Colour));

    // A valve straddles the outline the two squares share; both draw it alike.
    if (square.LeftValve != 0) {
        area.Blit(Point(o.X - 5, o.Y + 1), *ValvesData,
                  Bounds(11 * square.LeftValveState, 40 * (square.LeftValve - 1), 11, 40));
    }
    if (square.RightValve != 0) {
        area.Blit(Point(o.X + w - 5, o.Y + 1), *ValvesData,
                  Bounds(11 * square.RightValveState, 40 * (square.RightValve - 1), 11, 40));
    }

    // The solid dividers beside the homes and the caps at the ends of the divider lines.
    const bool even = x % 2 == 0;
    if (y == 1) {
        if (x == 1 || x == 7) {
            area.FillRect(Bounds(o.X + w - 3, o.Y, 7, 41), OutlineIndex);
        }
        if (x == 2 || x == 8) {
            area.FillRect(Bounds(o.X - 3, o.Y, 7, 41), OutlineIndex);
        }
        if (x == 2 || x == 4 || x == 6) {
            area.HorzLine(Point(o.X + w - 2, o.Y + 40), 5, OutlineIndex);
        }
        if (x == 3 || x == 5 || x == 7) {
            area.HorzLine(Point(o.X - 2, o.Y + 40), 5, OutlineIndex);
        }
        if (even) {
            area.HorzLine(Point(o.X - 3, o.Y - 1), 7, OutlineIndex);
        }
    } else if (y == RowCount) {
        if (even) {
            area.HorzLine(Point(o.X - 2, o.Y + 1), 5, OutlineIndex);
        } else {
            area.HorzLine(Point(o.X + w - 2, o.Y + 1), 5, OutlineIndex);
        }
        if (x == 3 || x == 5 || x == 7) {
            area.HorzLine(Point(o.X - 3, o.Y + 42), 7, OutlineIndex);
        }
    }

    if (square.Colour == Home1Colour || square.Colour == Home2Colour) {
        area.Blit(PiecePoint(Point(x, y)), *PiecesData, Bounds(560, 0, 35, 35));
    }
}

void TPeltaScreen::DrawPiece(uint8_t k) {
    const TRect cell = Bounds(35 * State.PieceFrame[k], 35 * (k - 1), 35, 35);
    if (State.Pinned[k]) {
        DrawingArea->Blit(State.PinnedPoint[k], *PiecesData, cell);
    } else if (State.AnimPlayer == k) {
        DrawingArea->Blit(State.AnimPoint, *PiecesData, cell);
    } else {
        DrawingArea->Blit(PiecePoint(State.PiecePos[k]), *PiecesData, cell);
        // The player's marker beside the score panel: player 1 facing east, player 2 west.
        const int column = k == 1 ? 3 : 9;
        DrawingArea->Blit(MarkerPoint[k], *PiecesData, Bounds(35 * column, 35 * (k - 1), 35, 35));
    }
}

void TPeltaScreen::DrawChanges() {
    // A set-up that stopped early leaves some views missing; nothing is drawn from them then.
    if (!BoardImagesReady()) {
        return;
    }
    // The pulse 0 1 2 3 4 3 2 1 over the eight values of CaretFrame.
    const int caretFrame = 4 - std::abs(CaretFrame - 4);
    const TRect caretCell = Bounds(0, 20 * caretFrame, 20, 20);
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            TSquare& square = State.Board[x][y];
            if (!square.Dirty) {
                continue;
            }
            DrawSquare(x, y);
            square.Dirty = false;
            // A caret is drawn with its square only, so an unchanged square costs nothing.
            for (uint8_t k = 1; k <= 2; ++k) {
                if (Point(x, y) == State.Caret[k]) {
                    DrawOffer(k, caretCell);
                }
            }
        }
    }
    for (uint8_t k = 1; k <= 2; ++k) {
        if (State.PieceDirty[k]) {
            DrawPiece(k);
            State.PieceDirty[k] = false;
        }
    }
}

void TPeltaScreen::UpdateScreen() {
    DrawChanges();
    if (DrawingArea == nullptr || !DrawingArea->IsDamaged()) {
        return;
    }
    HDC dc = GetPaintBoxDC();
    if (dc == nullptr) {
        return; // nothing to paint to yet; the damage waits for the next refresh
    }
    // The context goes back in every case, after the previous palette is selected back.
    struct TRelease {
        TPeltaScreen& Screen;
        HDC DC;
        ~TRelease() { Screen.ReleasePaintBoxDC(DC); }
    } release{*this, dc};
    TSelectedPalette palette(dc, Library->GetHPal());
    DrawingArea->PaintDamage(dc, Point(0, 0));
}

void TPeltaScreen::MarkAllSquares() {
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            State.Board[x][y].Dirty = true;
        }
    }
}

void TPeltaScreen::pbxPeltaPaint(const TRect& clipRect) {
    if (DrawingArea == nullptr) {
        return;
    }
    // The damage list takes rectangles inside the view only.
    TRect damage;
    if (IntersectRect(damage, clipRect, DrawingArea->GetBounds())) {
        DrawingArea->AddDamage(damage);
    }
    UpdateScreen();
}

void TPeltaScreen::PlaySoundEffect(const std::string& name) {
    if (SoundOn) {
        PlayCue(name);
    }
}

void TPeltaScreen::PlayCue(const std::string& name) {
    const std::string fileName = name + ".wav";
    sndPlaySound(nullptr, 0);
    sndPlaySound(fileName.c_str(), SND_ASYNC | SND_NODEFAULT);
}

void TPeltaScreen::ShowDiagnostic(const std::string& text) {
    ShowMessageBox(text, "Pelta", MB_OK);
}

// ---- Statistics of finished games ----

void TPeltaScreen::GameFinished(uint8_t winner, const std::array<uint16_t, 3>& points) {
    TGameResult result;
    result.Name = PlayerName;
    result.Level = AutoLevel;
    result.Winner = winner;
    result.Points = points;
    PlayedGames.Ended(State, StatusText);
    ReviewFinishedGame(result);
    Statistics.Record(result);
    // The status line as a sentence, then what each player gained.
    std::string end = StatusText;
    if (!end.empty() && end.back() != '!' && end.back() != '.') {
        end += '.';
    }
    for (uint8_t p = 1; p <= 2; ++p) {
        if (points[p] != 0) {
            end += Format(" %s gains %d points.", PlayerName[p], points[p]);
        }
    }
    EndNews = end + " " + ScoresWords(State, PlayerName);
    GameChanged(false);
}
