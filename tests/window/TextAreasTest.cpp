// The status line and the score panel as they appear in the drawing area: messages, centring and
// truncation, four-digit scores, names with levels and their cutting to one line.
#include "tests/window/ScreenTestBase.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "text/TextMgr.h"

#include <filesystem>

using namespace platform;

namespace {

constexpr int StatusLeft = 52;
constexpr int NameRight = 218 + 160;
constexpr int ScoreLeft = 218 + 165;
constexpr int PanelRight = 218 + 225;
constexpr int Line1 = 50;
constexpr int Line2 = 50 + 23;

class TextAreasTest : public ScreenTest {
protected:
    std::string StatusText() {
        return TextOnRow(*Screen.DrawingArea, StatusTop, StatusLeft, StatusLeft + 387);
    }
    std::string Name(int line) { return TextOnRow(*Screen.DrawingArea, line, 218, NameRight); }
    std::string ScoreText(int line) {
        return TextOnRow(*Screen.DrawingArea, line, ScoreLeft, PanelRight);
    }
    // The first and one past the last column of row y in [x0, x1) that is not background.
    std::pair<int, int> InkSpan(int y, int x0, int x1) {
        int first = x1;
        int last = x0;
        for (int x = x0; x < x1; ++x) {
            if (Screen.IndexAt(x, y) != BackgroundIndex) {
                first = std::min(first, x);
                last = x + 1;
            }
        }
        return {first, last};
    }
    int TextWidth(const std::string& s) {
        auto font = std::make_unique<TBX4Font>(Screen.Library.get(), TextFontName);
        return font->TextWidth(s);
    }
};

TEST_F(TextAreasTest, FirstScreenShowsBlankStatusAndDefaultPanel) {
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(InkSpan(StatusTop + 10, 0, 492).first, 492);
    EXPECT_EQ(Name(Line1), "Player 1");
    EXPECT_EQ(Name(Line2), "Player 2");
    EXPECT_EQ(ScoreText(Line1), "0000");
    EXPECT_EQ(ScoreText(Line2), "0000");
    // Names and scores are right-aligned in their columns; the last glyph's two spacing columns
    // are background.
    EXPECT_EQ(InkSpan(Line1 + 5, 218, NameRight).second, NameRight - 2);
    EXPECT_EQ(InkSpan(Line1 + 5, ScoreLeft, PanelRight).second, PanelRight - 2);
    // The panel reaches the window through the paint box.
    const TPoint glyph = Point(InkSpan(Line1 + 5, ScoreLeft, PanelRight).first, Line1 + 5);
    EXPECT_EQ(Screen.Surface.Pixel(glyph.X, glyph.Y),
              Screen.ColourOf(Screen.IndexAt(glyph.X, glyph.Y)));
}

TEST_F(TextAreasTest, StatusMessagesAreCentred) {
    Screen.PlayerName = {"", "Ann", "Bob"};
    struct TCase {
        TStatusKind Kind;
        uint8_t Player;
        uint16_t Value;
        std::string Text;
    };
    const TCase cases[] = {{TStatusKind::ToMove, 1, 0, "Ann to move"},
                           {TStatusKind::Wins, 2, 0, "Bob wins!"},
                           {TStatusKind::DrawBonus, 0, 12, "Draw (Bonus = 12)"},
                           {TStatusKind::Draw, 0, 0, "It's a draw!"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Screen.ShowStatus(c.Kind, c.Player, c.Value);
        EXPECT_EQ(StatusText(), c.Text);
        // As much room on either side, the last glyph's spacing columns counted as text.
        const auto [first, last] = InkSpan(StatusTop + 10, 0, 492);
        EXPECT_NEAR(first - StatusLeft, StatusLeft + 387 - (last + 2), 2);
    }
}

TEST_F(TextAreasTest, StatusWiderThanTheLineIsCutAtTheLastSpaceThatFits) {
    const std::string name = "Wolfgang Amadeus Theophilus Mozart of Salzburg and Vienna";
    Screen.PlayerName[1] = name;
    Screen.ShowStatus(TStatusKind::ToMove, 1, 0);
    const std::string full = name + " to move";
    ASSERT_GT(TextWidth(full), 387);
    std::string expected;
    for (size_t space = full.find(' '); space != std::string::npos;
         space = full.find(' ', space + 1)) {
        if (TextWidth(full.substr(0, space)) <= 387) {
            expected = full.substr(0, space);
        }
    }
    EXPECT_EQ(StatusText(), expected);
    // The second line does not fit the 20-pixel height: nothing below and no stray ink.
    EXPECT_EQ(InkSpan(StatusTop + 21, 0, 492).first, 492);
}

TEST_F(TextAreasTest, ScoresShowAtLeastFourDigits) {
    struct TCase {
        uint32_t Score1;
        uint32_t Score2;
        std::string Text1;
        std::string Text2;
    };
    const TCase cases[] = {
        {145, 0, "0145", "0000"}, {10000, 9999, "10000", "9999"}, {7, 65536, "0007", "65536"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text1);
        Screen.State.Score = {0, c.Score1, c.Score2};
        Screen.DrawScorePanel();
        EXPECT_EQ(ScoreText(Line1), c.Text1);
        EXPECT_EQ(ScoreText(Line2), c.Text2);
        EXPECT_EQ(Name(Line1), "Player 1");
    }
}

// Six digits and more, a long series' totals, take room from the names, which are cut to what is
// left: the row reads as the cut name and then the score, never glyphs over glyphs.
TEST_F(TextAreasTest, ScoresOfSixDigitsAndMoreKeepClearOfTheNames) {
    Screen.PlayerName = {"", "Maximilianus", "Bartholomew"};
    for (uint32_t score : {999999u, 4294967295u}) {
        const std::string digits = std::to_string(score);
        SCOPED_TRACE(digits);
        Screen.State.Score = {0, score, 0};
        Screen.DrawScorePanel();
        const std::string row = TextOnRow(*Screen.DrawingArea, Line1, 218, PanelRight);
        const std::size_t gap = row.rfind(' ');
        ASSERT_NE(gap, std::string::npos) << row;
        EXPECT_EQ(row.substr(gap + 1), digits) << row;
        EXPECT_GT(gap, 4u) << row;
        EXPECT_EQ(std::string("Maximilianus").rfind(row.substr(0, gap), 0), 0u) << row;
        // The name's ink ends at least the gap of the columns before the score's begins.
        const int scoreWidth = TextWidth(digits);
        EXPECT_EQ(InkSpan(Line1 + 5, PanelRight - scoreWidth - 5, PanelRight - scoreWidth).second,
                  PanelRight - scoreWidth - 5);
        const std::string second = TextOnRow(*Screen.DrawingArea, Line2, 218, PanelRight);
        EXPECT_EQ(second.rfind("Barth", 0), 0u) << second;
        EXPECT_EQ(second.substr(second.size() - 5), " 0000") << second;
    }
}

TEST_F(TextAreasTest, NamesCarryTheComputerLevelAndAreCutToOneLine) {
    struct TCase {
        std::string Name;
        uint8_t Level;
        std::string Shown;
    };
    const TCase cases[] = {
        {"Ann", 3, "Ann/3"},
        {"Pat", PerfectLevel, "Pat/P"},
        {"Pat", PerfectWinsLevel, "Pat/W"},
        {"Player 2", 2, "Player 2/2"},
        {"Player 2", 0, "Player 2"},
        {"Maximilian Alexander Habsburg", 0, "Maximilian"},
        {"Maximilian Alexander", 4, "Maximilian"}, // the level goes with the rest of the name
        {"", 0, ""},
        {"", 5, "/5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Screen.PlayerName[2] = c.Name;
        Screen.AutoLevel[2] = c.Level;
        Screen.DrawScorePanel();
        EXPECT_EQ(Name(Line2), c.Shown);
        EXPECT_EQ(Name(Line1), "Player 1");
    }
}

TEST_F(TextAreasTest, NameWithoutSpacesLosesCharactersFromItsEnd) {
    const std::string name = "Supercalifragilisticexpialidocious";
    ASSERT_GT(TextWidth(name), 160);
    Screen.PlayerName[1] = name;
    Screen.DrawScorePanel();
    const std::string shown = Name(Line1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(name.substr(0, shown.size()), shown);
    EXPECT_LE(TextWidth(shown), 160);
    EXPECT_GT(TextWidth(name.substr(0, shown.size() + 1)), 160);
    EXPECT_GE(InkSpan(Line1 + 5, 216, 492).first, 218); // left of 216 is the title
    EXPECT_EQ(Name(Line2), "Player 2");
}

// Names are drawn as their characters: letters the font lacks as the nearest ones it has, and a
// backslash as a character without a glyph, never as an escape that breaks, joins or eats text.
TEST_F(TextAreasTest, NamesAreDrawnAsTheirCharactersOnly) {
    struct TCase {
        std::string Name;
        std::string Shown;
    };
    const TCase cases[] = {
        {"Zoë Ünal", "Zoe Unal"},
        {"Straße", "Strasse"},
        {"Łukasz Þór", "Lukasz Thor"},
        {"DOMAIN\\robert", "DOMAINrobert"}, // "\r" would switch to the font "r"
        {"DOMAIN\\user", "DOMAINuser"},
        {"a\\pb", "apb"},
        {"a\\nb", "anb"},
        {"x\\t12y", "xt12y"},
        {"Ann\\", "Ann"}, // would join the two lines
        {"a`b", "ab"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Screen.PlayerName[1] = c.Name;
        Screen.DrawScorePanel();
        EXPECT_EQ(Name(Line1), c.Shown);
        EXPECT_EQ(Name(Line2), "Player 2");
        Screen.ShowStatus(TStatusKind::ToMove, 1, 0);
        EXPECT_EQ(StatusText(), c.Shown + " to move");
        EXPECT_EQ(Screen.PlayerName[1], c.Name);
    }
}

// The fitting measures the folded name: twelve sharp s are drawn as 24 "s" (8 pixels each), of
// which 20 fit the 160-pixel column.
TEST_F(TextAreasTest, FittingMeasuresTheNameAsDrawn) {
    std::string name;
    for (int i = 0; i < 12; ++i) {
        name += "ß";
    }
    Screen.PlayerName[1] = name;
    Screen.DrawScorePanel();
    EXPECT_EQ(Name(Line1), std::string(20, 's'));
    EXPECT_GE(InkSpan(Line1 + 5, 216, 492).first, 218);
}

TEST_F(TextAreasTest, ResettingTheScoresLeavesTheStatusLineAlone) {
    Screen.PlayerName[1] = "Ann";
    Screen.ShowStatus(TStatusKind::ToMove, 1, 0);
    Screen.State.Score = {0, 340, 125};
    Screen.DrawScorePanel();
    ASSERT_EQ(ScoreText(Line1), "0340");
    Screen.State.Score = {0, 0, 0};
    Screen.DrawScorePanel();
    EXPECT_EQ(ScoreText(Line1), "0000");
    EXPECT_EQ(ScoreText(Line2), "0000");
    EXPECT_EQ(StatusText(), "Ann to move");
}

TEST_F(TextAreasTest, RedrawsKeepNoImageOrFontBehind) {
    const auto nodes = [&] {
        std::vector<std::string> names;
        for (TOxuNode* n = Screen.Library->Images.GetNext(nullptr); n != nullptr;
             n = Screen.Library->Images.GetNext(n)) {
            names.push_back(static_cast<TImageNode*>(n)->Name);
        }
        return names;
    };
    const std::vector<std::string> before = nodes();
    Screen.ShowStatus(TStatusKind::ToMove, 2, 0);
    Screen.DrawScorePanel();
    EXPECT_EQ(nodes(), before);
    EXPECT_EQ(Screen.Library->ComponentCount(), 0u);
    EXPECT_EQ(before, (std::vector<std::string>{"", "pieces", "caret", "valves", "title"}));
}

// The game's own library, whose font has its mark image.
class MarkedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(ProgramDataDir() / "pelta.bx4", LibraryFileName);
        Screen.CreateDisplay();
        IniFileName = (Dir.Path / "pelta.ini").string();
        Screen.PlayerName = {"", "Player 1", "Player 2"};
        Screen.DrawScreen();
    }
    // Pixels other than background in rows y0..y1-1 of columns x0..x1-1.
    int Ink(int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += Screen.IndexAt(x, y) != BackgroundIndex ? 1 : 0;
            }
        }
        return n;
    }

    TScratchDir Dir;
    TTestScreen Screen;
};

// A capital's accent on the first line reaches above the text into the free background, whole;
// with a plain name nothing is drawn there.
TEST_F(MarkedNamesTest, CapitalsKeepTheirAccentsAboveTheFirstLine) {
    const struct {
        const char* Name;
        bool Accent;
    } cases[] = {{"Asa Oberg", false}, {"Åsa Öberg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Screen.PlayerName[1] = c.Name;
        Screen.DrawScorePanel();
        EXPECT_EQ(Ink(218, NameRight, Line1 - 5, Line1) > 10, c.Accent);
        Screen.ShowStatus(TStatusKind::ToMove, 1, 0);
        EXPECT_EQ(Ink(StatusLeft, StatusLeft + 387, StatusTop - 5, StatusTop) > 10, c.Accent);
    }
    // The rows above those stay as they were.
    EXPECT_EQ(Ink(218, NameRight, Line1 - 8, Line1 - 5), 0);
    EXPECT_EQ(Ink(StatusLeft, StatusLeft + 387, StatusTop - 7, StatusTop - 5), 0);
}

} // namespace
