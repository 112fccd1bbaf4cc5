// The main window's commands around its game records: the Analysis window, which follows the game
// on the board after each change while it is shown and costs nothing while it is not; the tutor;
// and saving the game's record to a file and opening one to review.
#include "window/Main2.h"

#include "dialogs/Analysis.h"
#include "dialogs/ChooseGame.h"
#include "platform/core/FileInput.h"
#include "platform/core/FileReplace.h"
#include "platform/core/SysUtils.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/WindowPlacement.h"
#include "records/TraceReader.h"
#include "records/TraceWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

using namespace platform;

namespace {

const char* const RecordFilter = "Game records (*.jsonl);;All files (*)";

// A game record is a few hundred bytes a move; a file far larger than a long series of games is
// refused, before it is read or as soon as reading it has gone past this.
constexpr uint64_t MaxRecordFileSize = 64 * 1024 * 1024;

// The folder the file dialogs open in: the user's documents, or else the home folder.
QString RecordFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

std::string SystemName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// The players' names a record gives, "Player 1" and "Player 2" where it gives none.
std::array<std::string, 2> RecordNames(const TGameRecord& game) {
    std::array<std::string, 2> names = game.Names;
    for (int k = 0; k < 2; ++k) {
        if (names[k].empty()) {
            names[k] = k == 0 ? "Player 1" : "Player 2";
        }
    }
    return names;
}

// Reads the games of the record fileName in turn, handing each to each until it returns false;
// a fault is named through refuse, and false returned.
bool ReadRecordFile(const std::string& fileName, const std::function<bool(TGameRecord&)>& each,
                    const std::function<void(const std::string&)>& refuse) {
    // Only a plain file of a record's size is read, and no more of it than that however it grows,
    // never a device or a pipe.
    TFileInput file(fileName, MaxRecordFileSize);
    std::istream in(&file);
    try {
        TTraceReader reader(in);
        for (TGameRecord game; reader.Next(game);) {
            if (!each(game)) {
                return true;
            }
        }
    } catch (const ETraceError& e) {
        // A line cut by the end of what could be read is the reading's fault, not the record's.
        refuse(file.Fault() != TFileInput::TFault::None ? file.Why() : e.what());
        return false;
    }
    if (file.Fault() != TFileInput::TFault::None) {
        refuse(file.Why());
        return false;
    }
    return true;
}

// The position the board shows, of the game on the board whose record is record and of which
// the board has shown the first shown moves; none once the game is over.
std::optional<TAnalysisPosition> PositionNow(const TGameState& state, std::size_t shown,
                                             const TGameRecord& record) {
    if (shown < record.Moves.size()) {
        // A move is being played: the board still shows where it was made from.
        const TMoveRecord& playing = record.Moves[shown];
        return TAnalysisPosition{playing.From[0], playing.From[1], playing.Player,
                                 TOffer::OfList(playing.Offered).Counts};
    }
    if (state.Turn == 0) {
        return std::nullopt;
    }
    return TAnalysisPosition{state.PiecePos[1], state.PiecePos[2], state.Turn,
                             state.Offer().Counts};
}

} // namespace

void TFormPelta2::AnalysisClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    if (DlgAnalysis == nullptr) {
        DlgAnalysis = new TDlgAnalysis(this);
        DlgAnalysis->SetPictureSource([this](int move) { return BoardPicture(move); });
        DlgAnalysis->SetRecordCommands([this] { Guarded([this] { SaveRecordClick(nullptr); }); },
                                       [this] { Guarded([this] { OpenRecordClick(nullptr); }); });
        // The commands' shortcuts work in the Analysis window too; the keys of play come through
        // its keyPressEvent. F1 there explains the window's own figures, not the game's rules.
        for (QAction* action : actions()) {
            if (action != mnuRules) {
                DlgAnalysis->addAction(action);
            }
        }
        DlgAnalysis->SetBackCommand([this] { Guarded([this] { BackToBoardClick(); }); });
    }
    DlgAnalysis->ShowAnalysis(AnalysisSource());
}

void TFormPelta2::TutorClick(QObject*) {
    if (SetUpDone) {
        Tutor = !Tutor;
    }
}

void TFormPelta2::GameChanged(bool /*moved*/) {
    // Followed once the event is over, when the fields and the board agree; nothing at all while
    // the window is closed, or shows a record opened from a file, which stays until the person
    // goes back to the board's game.
    if (DlgAnalysis == nullptr || !DlgAnalysis->isVisible() || ShowingOpened || FollowScheduled) {
        return;
    }
    FollowScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FollowScheduled = false;
        Guarded([this] { FollowAnalysis(); });
    });
}

bool TFormPelta2::AnalysisShown() const {
    return DlgAnalysis != nullptr && DlgAnalysis->isVisible();
}

void TFormPelta2::FollowAnalysis() {
    if (DlgAnalysis != nullptr && DlgAnalysis->isVisible()) {
        DlgAnalysis->Follow(AnalysisSource());
    }
}

TAnalysisSource TFormPelta2::AnalysisSource() {
    TAnalysisSource source;
    source.Game = &AnalysedGame;
    if (ShowingOpened) {
        // A record does not keep the players' seats: it is shown for points. An older record
        // does not keep their names either.
        source.Solution = AnalysedSolution;
        source.Names = RecordNames(AnalysedGame);
        return source;
    }
    AnalysedGame = PlayedGames.Shown();
    source.Names = {PlayerName[1], PlayerName[2]};
    source.Series = PlayedGames.SeriesChoices();
    const TPlayedGame* played = PlayedGames.Current();
    if (played != nullptr) {
        for (int index : played->AgainstTutor) {
            if (index < static_cast<int>(AnalysedGame.Moves.size())) {
                source.AgainstTutor.insert(index);
            }
        }
        source.DebugMoved = played->DebugMoved;
        source.Now = PositionNow(State, AnalysedGame.Moves.size(), played->Record);
    }
    // The objective of the player to move's own Perfect seat; once the game is over, that of the
    // player who made its last move, so that the figures of a finished game stay as they were.
    const uint8_t player = source.Now                   ? source.Now->Turn
                           : AnalysedGame.Moves.empty() ? 0
                                                        : AnalysedGame.Moves.back().Player;
    source.Objective = ObjectiveOf(player);
    AnalysedSolution = ProvenSolution(source.Objective);
    source.Solution = AnalysedSolution;
    return source;
}

TBoardPicture TFormPelta2::BoardPicture(int move) {
    if (move < 0 || move >= static_cast<int>(AnalysedGame.Moves.size())) {
        return {};
    }
    return BoardPictureOf(AnalysedGame.Board, AnalysedGame.Moves[static_cast<std::size_t>(move)]);
}

TBoardPicture TFormPelta2::BoardPictureOf(const TBoard& board, const TMoveRecord& m) {
    QImage image(BoardFrameRect.Width(), BoardFrameRect.Height(), QImage::Format_RGB32);
    TDC dc(reinterpret_cast<TPixel*>(image.bits()), image.width(), image.height(),
           static_cast<int>(image.bytesPerLine() / sizeof(TPixel)));
    if (!DrawBoardPicture(board, m, dc)) {
        return {};
    }
    TBoardPicture picture{image, {}};
    for (const TRect& r : OfferedBoxes(m)) {
        picture.Offered.emplace_back(r.Left, r.Top, r.Width(), r.Height());
    }
    return picture;
}

void TFormPelta2::SaveRecordClick(QObject*) {
    if (!SetUpDone || PlayedGames.Current() == nullptr) {
        return;
    }
    TGameRecord game = PlayedGames.Shown();
    game.Names = {PlayerName[1], PlayerName[2]};
    const QString suggested =
        QDir(RecordFolder()).filePath(QStringLiteral("pelta-game-%1.jsonl").arg(game.Number));
    const std::string fileName =
        GetSaveFileName("Save game record", SystemName(suggested), RecordFilter);
    if (fileName.empty()) {
        return;
    }
    std::ostringstream text;
    WriteTrace(text, game);
    // Written beside the file and renamed over it once on the disk: a failure leaves what was
    // there before.
    std::string why;
    if (!ReplaceFileContents(fileName, text.str(), why)) {
        MessageBox(Format("The game record could not be saved to %s: %s", fileName, why), "Pelta",
                   MB_OK | MB_ICONERROR);
    }
}

void TFormPelta2::OpenRecordClick(QObject*) {
    if (!SetUpDone) {
        return;
    }
    const std::string fileName =
        GetOpenFileName("Open game record", SystemName(RecordFolder()), RecordFilter);
    if (fileName.empty()) {
        return;
    }
    const auto refuse = [&](const std::string& why) {
        MessageBox(Format("The game record %s cannot be opened: %s", fileName, why), "Pelta",
                   MB_OK | MB_ICONERROR);
    };
    // Every game is read and checked, one at a time; only a line of the list of each is kept,
    // and the last game, which is the one shown of a record of one.
    std::vector<TDlgChooseGame::TEntry> entries;
    TGameRecord shown;
    const auto list = [&](TGameRecord& game) {
        const std::array<std::string, 2> names = RecordNames(game);
        entries.push_back({game.Number, names[0] + " against " + names[1],
                           game.InProgress ? "in progress" : EndText(game, names)});
        shown = std::move(game);
        return true;
    };
    if (!ReadRecordFile(fileName, list, refuse)) {
        return;
    }
    if (entries.empty()) {
        refuse("it holds no game");
        return;
    }
    const QString baseName = QFileInfo(QFile::decodeName(fileName.c_str())).fileName();
    int chosen = static_cast<int>(entries.size()) - 1;
    if (entries.size() > 1) {
        TDlgChooseGame chooser(baseName, entries, this);
        if (ShowModal(chooser) != QDialog::Accepted || chooser.Chosen() < 0) {
            return;
        }
        chosen = chooser.Chosen();
    }
    if (chosen + 1 < static_cast<int>(entries.size())) {
        // Read again as far as the chosen game: the file may have changed meanwhile, and is
        // checked again as it is read.
        int index = 0;
        bool found = false;
        const auto take = [&](TGameRecord& game) {
            if (index++ < chosen) {
                return true;
            }
            shown = std::move(game);
            found = true;
            return false;
        };
        if (!ReadRecordFile(fileName, take, refuse)) {
            return;
        }
        if (!found) {
            refuse("it has changed since it was listed");
            return;
        }
    }
    AnalysedGame = std::move(shown);
    // The board on screen has its solution already; any other is solved once, here.
    if (SameRecordedBoard(AnalysedGame.Board, State.Board)) {
        AnalysedSolution = ProvenSolution(TObjective::Points);
    } else {
        if (!OpenedSolution) {
            OpenedSolution = std::make_unique<TExactSolution>();
        }
        OpenedSolution->Solve(AnalysedGame.Board);
        AnalysedSolution = IsProven(*OpenedSolution) ? OpenedSolution.get() : nullptr;
    }
    ShowingOpened = true;
    AnalysisClick(nullptr);
    DlgAnalysis->SetRecordShown(QStringLiteral("%1 \u2014 game %2 of %3")
                                    .arg(baseName)
                                    .arg(chosen + 1)
                                    .arg(entries.size()));
}

void TFormPelta2::BackToBoardClick() {
    ShowingOpened = false;
    if (DlgAnalysis != nullptr) {
        DlgAnalysis->SetRecordShown({});
    }
    FollowAnalysis();
}
