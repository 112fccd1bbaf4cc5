// The main window without its toolkit: the images taken from the library, the board, status line
// and score panel drawn into the off-screen drawing area and refreshed to the paint box, the
// settings file and the sound effects. The toolkit is reached only through the hooks at the end.
#pragma once

#include "game/PeltaGame.h"
#include "platform/core/Graphics.h"
#include "platform/core/Profile.h"
#include "platform/core/Types.h"
#include "records/Practice.h"
#include "statistics/Statistics.h"
#include "window/PlayedGames.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBX4Library;
class TBX4ImageData;
class TImageNode;

// The full path of the settings file, set by CreateDisplay.
extern std::string IniFileName;

inline constexpr const char* LibraryFileName = "pelta.bx4";
inline constexpr const char* SettingsSection = "Options";

// The paint box fills the client area; the drawing area mirrors it pixel for pixel.
inline constexpr uint16_t PaintBoxWidth = 492;
inline constexpr uint16_t PaintBoxHeight = 433;
// The side of the piece box on a square (PiecePoint gives its top-left), where a click plays.
inline constexpr int16_t PieceBoxSize = 35;

// Palette indices of the screen.
inline constexpr uint8_t BackgroundIndex = 127;
inline constexpr uint8_t FrameOuterIndex = 88;
inline constexpr uint8_t FrameMiddleIndex = 0;
inline constexpr uint8_t FrameInnerIndex = 128;
inline constexpr uint8_t OutlineIndex = 0;
// Interior of a square by its colour code 0..6.
inline constexpr std::array<uint8_t, 7> SquareIndex{186, 188, 216, 100, 221, 82, 217};
// The marks of keyboard play and the hint, in static colours that every library holds: a light
// line between dark ones, so that they read on every square colour.
inline constexpr uint8_t MarkDarkIndex = 0;    // black
inline constexpr uint8_t MarkLightIndex = 255; // white
inline constexpr uint8_t HintIndex = 251;      // yellow

// Where the text areas sit on the screen and how large they are.
inline constexpr uint16_t StatusWidth = 387;
inline constexpr uint16_t StatusHeight = 20;
inline constexpr int16_t StatusTop = 409;
inline constexpr uint16_t ScorePanelWidth = 225;
inline constexpr uint16_t ScorePanelHeight = 43;
inline constexpr platform::TPoint ScorePanelPoint{218, 50};
inline constexpr platform::TPoint TitlePoint{14, 6};
// The board inside its frame: what the picture of a recorded position shows.
inline constexpr platform::TRect BoardFrameRect{101, 98, 488, 402};
// The markers of the two pieces beside the score panel, by player.
inline constexpr std::array<platform::TPoint, 3> MarkerPoint{{{0, 0}, {453, 40}, {453, 64}}};
inline constexpr const char* TextFontName = "0116brn";

class TPeltaScreen : public TPeltaGame {
public:
    TPeltaScreen();
    ~TPeltaScreen() override;

    // The display part of the window's set-up, in order: the settings file's path, the library
    // opened on "pelta.bx4" in the current directory, the drawing area, then the images "pieces",
    // "caret", "valves" and "title" with their pixel views. An error stops it at that step and is
    // passed on; what was made before stays, and the drawing then skips what is missing.
    void CreateDisplay();

    // Board rendering into DrawingArea. DrawScreen draws the static screen (background, frame,
    // title, score panel, empty status line) once CreateDisplay has run to its end.
    void DrawScreen();
    // A band of thickness pixels along the inside of r.
    void DrawFrame(const platform::TRect& r, int16_t thickness, uint8_t index);
    static void DrawFrameInto(TBX4ImageData& area, const platform::TRect& r, int16_t thickness,
                              uint8_t index);
    // One square with its valves, dividers and home marker. An error clears Animating, so the
    // move animation stops where it stood, and is passed on.
    void DrawSquare(int x, int y);
    void DrawSquareInto(TBX4ImageData& area, const TSquare& square, int x, int y);
    void DrawPiece(uint8_t k);
    // Redraws the Dirty squares (with the carets on them) and then the dirty pieces.
    void DrawChanges();
    // Caret k on its square, just redrawn: under it a round yellow ring when it is the hint, and
    // around its piece box a square white frame when a person has chosen it for keyboard play.
    void DrawOffer(uint8_t k, const platform::TRect& caretCell);
    // DrawChanges, then paints the damaged rectangles to the paint box through the palette.
    void UpdateScreen() override;
    void MarkAllSquares();
    // The paint box's paint handler: the clip rectangle is served from the drawing area.
    void pbxPeltaPaint(const platform::TRect& clipRect);

    // The choice among the offered squares (OfferChoice.cpp). A press of the pointer at (x, y)
    // in an offered square's piece box plays that option; OffersSquareAt tells whether it
    // would. Keyboard play: PickOption chooses option 1 or 2 (with one option offered, either
    // picks it) and PlayChosenOption plays it as a press on its square would; both are ignored
    // unless a person may move. The hint rings the exact advice and makes it the keyboard's
    // choice.
    void pbxPeltaMouseDown(int x, int y);
    bool OffersSquareAt(int x, int y) const;
    void PickOption(uint8_t option);
    // The option whose square is nearer the top of the screen (up) or its bottom, for Up and Down;
    // with both squares on one row, or one on offer, Up gives option 1 and Down option 2.
    uint8_t OptionToward(bool up) const;
    void PlayChosenOption();
    bool CanHint() const;
    // The seat a partner plays over the network, 0 for none: the board takes no choice for it,
    // and a person may choose only when LocalPersonToMove.
    uint8_t RemoteSeat = 0;
    bool LocalPersonToMove() const { return PersonToMove() && State.Turn != RemoteSeat; }
    void ShowHint();
    void OfferChanged() override;
    // The option that Enter plays, 1 or 2, and the one the hint advises (0 none); both are kept
    // until the offer changes.
    uint8_t ChosenOption = 1;
    uint8_t HintOption = 0;
    // The tutor: a person's choice (a press on a square, Enter or Space) that is expected to lose
    // TutorLoss points or more against the other offered square is asked about before it is
    // played; No leaves the offer as it was, with the better square the keyboard's choice. A
    // computer's move is never asked about.
    bool Tutor = false;
    static constexpr double TutorLoss = 10;
    // The points that option is expected to lose against the other for the player to move, from
    // the board's solution; 0 unless two options are on offer in a position the solution holds.
    double OptionLoss(uint8_t option) const;

    // The status line and the score panel, each built afresh in a temporary image and copied into
    // DrawingArea.
    void DrawStatusLine(const std::string& text) override;
    // What the status line shows now.
    std::string StatusText;
    void DrawScorePanel() override;

    // The settings file: read once after the buttons exist, written once at the end.
    void LoadSettings();
    // Writes nothing unless LoadSettings has run to its end, so that a set-up that stopped early
    // never replaces stored settings with values that were never read.
    void SaveSettings();
    // The value of key, at most 254 bytes; the default when the file, section or key is
    // missing, and the empty string when reading fails.
    static std::string ReadProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue,
                                         const std::string& fileName);
    // Writes every entry in one replacement of the file, each name and value of entries cut to a
    // short string, those of longEntries (the statistics) whole. An entry that cannot be stored
    // is left out; a failure writes none of them and says so in one line on standard error.
    static void WriteProfileStrings(std::vector<platform::TProfileString> entries,
                                    const std::vector<platform::TProfileString>& longEntries,
                                    const std::string& fileName);

    // Starts name.wav from the current directory in place of the sound that plays, if sound is on.
    void PlaySoundEffect(const std::string& name) override;
    // The game's diagnostics of positions off the board, in a message box with an OK button.
    void ShowDiagnostic(const std::string& text) override;

    // A finished game is counted in the statistics under the names and levels at its end.
    void GameFinished(uint8_t winner, const std::array<uint16_t, 3>& points) override;

    // The record of every game played in the window (Recording.cpp): begun with the game, each
    // move added as it is made (a debug move cuts the record short), taken out by undo, the end
    // added as the game ends.
    TPlayedGames PlayedGames;
    void GameStarted() override;
    void MovePiece(uint8_t steps) override;
    void MoveShown() override;
    void MovesTakenBack() override;
    // What the Analysis window follows has changed. Moved: a move has been made, a game begun or
    // moves taken back; otherwise a move has been shown, an offer made or withdrawn, or the game
    // has ended. The window follows it; here it does nothing.
    virtual void GameChanged(bool /*moved*/) {}
    // The Analysis window is shown; here there is none.
    virtual bool AnalysisShown() const { return false; }
    // The game on the board has ended: reviewed for points (Recording.cpp) where anyone is to
    // see it, each person's play for the statistics in result and both seats' for the series.
    void ReviewFinishedGame(TGameResult& result);

    // The practice positions of each person's costly choices (PracticeFile.cpp), kept in
    // PracticeFileName. Loading names the file's damaged lines in faults and a file that could
    // not be read in why; saving returns why it failed, or nothing.
    std::string PracticeFileName;
    TPracticeSet LoadPractice(std::vector<TPracticeFault>& faults, std::string& why) const;
    std::string SavePractice(const TPracticeSet& practice) const;
    void KeepPractice(const std::vector<TPracticePosition>& positions);
    // The board of a recorded game before move (squares and valves as set up, both pieces where
    // they stood, nothing on offer), drawn as the window draws its board and painted through the
    // library palette into picture, whose top-left shows BoardFrameRect's; false when the board's
    // images are missing. Where each offered square's piece box is in the picture: Offered.
    bool DrawBoardPicture(const TBoard& board, const TMoveRecord& move, platform::TDC& picture);
    static std::vector<platform::TRect> OfferedBoxes(const TMoveRecord& move);
    TStatistics Statistics;

    // What a listener is told, and when (Announcements.cpp). The moves shown since the listener
    // last heard the game wait in the news, with the end of the game once its last move is shown;
    // DueAnnouncement takes what is due now, once: the news led into a person's new offer, the end
    // of a game, or each move of two computers; nothing while a move plays.
    struct TAnnouncement {
        bool Offer = false; // the chosen square of a new offer, its name led by Text
        std::string Text;
    };
    TAnnouncement DueAnnouncement();
    // The offer on the board is told again, without news, when next due (the window has come
    // back to the front, where the focus is found afresh).
    void TellOfferAgain() { ToldOffer = {}; }
    // Sound cues for a listener, off by default: a person's new offer is marked by "chord", and a
    // diversion by its own sound as the move that made it is shown, the game's sound effects on or
    // off (while they are on, the move itself has already sounded it). A new offer that comes as
    // a diverted move is shown takes the diversion's cue in place of its own.
    bool SoundCues = false;
    // The cue due with an offer being told: "chord", or none when a diversion's has just sounded.
    void CueOffer();
    // The chosen or advised option, 1 or 2, of the offer in words.
    std::string OfferText(uint8_t option) const;
    // The reading keys' answers: where the pieces are, the last move, the scores, the offer
    // (empty while none is offered to a person), the open valves, and one square of the board.
    std::string PiecesText() const;
    std::string LastMoveText() const;
    std::string ScoresText() const;
    std::string OfferAgainText() const;
    std::string ValvesText() const;
    std::string SquareText(platform::TPoint square) const;

    // The display objects. The library is this window's; the images and their pixel views are the
    // library's and go when it is closed.
    std::unique_ptr<TBX4Library> Library;
    TImageNode* PiecesImage = nullptr;
    TImageNode* ValvesImage = nullptr;
    TImageNode* TitleImage = nullptr;
    TImageNode* CaretImage = nullptr;
    TImageNode* AreaImage = nullptr;
    TBX4ImageData* PiecesData = nullptr;
    TBX4ImageData* ValvesData = nullptr;
    TBX4ImageData* TitleData = nullptr;
    TBX4ImageData* CaretData = nullptr;
    TBX4ImageData* DrawingArea = nullptr;

protected:
    // The toolkit's part. The paint box's device context for one refresh (null when there is
    // none to draw to), given back by ReleasePaintBoxDC, which has the window show what it drew.
    virtual platform::HDC GetPaintBoxDC() = 0;
    virtual void ReleasePaintBoxDC(platform::HDC dc) = 0;
    // A message box; returns the answer (IDOK, IDYES, ...).
    virtual int ShowMessageBox(const std::string& text, const std::string& caption,
                               uint32_t flags) = 0;
    // Shows the sound state on the sound button: up while sound is off.
    virtual void SetSoundButtonUpState(bool up) = 0;

private:
    // Whether the pixel views that squares and pieces are drawn from exist.
    bool BoardImagesReady() const;
    // Redraws the offered squares with their marks.
    void MarkOffer();
    // A person's choice of option 1 or 2: asks the tutor, then plays it unless told not to.
    void ChooseOption(uint8_t option);
    // Set while a move is played that the tutor advised against.
    bool TutorOverruled = false;
    // The colour of the open valves, as the piece that moved last opened them.
    uint8_t OpenColour() const;
    // The news still to be told, the end of the game once shown, the move being shown, and the
    // offer a listener was last led to.
    std::string News;
    std::string EndNews;
    TMoveRecord MoveToTell;
    bool TellMove = false;
    std::array<platform::TPoint, 3> ToldOffer{};
    // Plays a cue whatever the sound effects' setting; a diversion's cue was played by the move
    // shown last and no offer has taken its cue since.
    void PlayCue(const std::string& name);
    bool DiversionCued = false;
    bool Loaded = false;
};
