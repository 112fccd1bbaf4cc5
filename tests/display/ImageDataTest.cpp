// The pixel view: line access across segments and its errors, filling and copying with clipping and
// a transparent colour (checked against a flat picture in the 492 x 433 drawing area), damage
// recording, and painting the damage through the palette into a device context.
#include "display/BX4ImageData.h"
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Image.h"
#include "platform/core/Graphics.h"
#include "platform/core/Random.h"
#include "tests/imagelib/PictureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

using bx4test::TView;

// The same picture without segments, with the operations written pixel by pixel.
struct TModel {
    // Trans is -1 when no colour is transparent; otherwise it is the value that Blit leaves out
    // when this picture is the source.
    int Width, Height, Trans;
    std::vector<uint8_t> Pixels;
    TModel(int w, int h, int trans = -1)
        : Width(w), Height(h), Trans(trans), Pixels(size_t(w * h), 0) {}
    // There is no range check here, so callers test Inside first or keep to their own loop bounds.
    uint8_t& At(int x, int y) { return Pixels[size_t(y * Width + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    // The corners may come in either order, and the larger edge is left out: Rect(30, 25, 10, 20)
    // fills x 10 to 29 and y 20 to 24.
    void Fill(TRect r, uint8_t colour) {
        for (int y = std::min(r.Top, r.Bottom); y < std::max(r.Top, r.Bottom); ++y) {
            for (int x = std::min(r.Left, r.Right); x < std::max(r.Left, r.Right); ++x) {
                if (Inside(x, y)) {
                    At(x, y) = colour;
                }
            }
        }
    }
    // Source pixel (sx, sy) of the rectangle lands on p + (sx - left, sy - top).
    void Blit(TPoint p, TModel& source, TRect s) {
        for (int sy = std::min(s.Top, s.Bottom); sy < std::max(s.Top, s.Bottom); ++sy) {
            for (int sx = std::min(s.Left, s.Right); sx < std::max(s.Left, s.Right); ++sx) {
                // The offset is taken from the smaller edge, so a reversed rectangle copies
                // upright. With p at (100, 50) and s = (10, 10, 0, 0), source pixel (0, 0) lands
                // on (100, 50).
                int dx = p.X + sx - std::min(s.Left, s.Right);
                int dy = p.Y + sy - std::min(s.Top, s.Bottom);
                // Both ends are tested for each pixel, which makes clipping plain enough to serve
                // as the measure for the view's own.
                if (source.Inside(sx, sy) && Inside(dx, dy)) {
                    uint8_t v = source.At(sx, sy);
                    if (source.Trans < 0 || v != source.Trans) {
                        At(dx, dy) = v;
                    }
                }
            }
        }
    }
};

// Pixels are read line by line from the top, the order of TModel::Pixels, so the two vectors can
// be compared directly.
std::vector<uint8_t> Pixels(TBX4ImageData& data) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < data.Height; ++y) {
        for (int x = 0; x < data.Width; ++x) {
            pixels.push_back(data.GetPixel(Point(x, y)));
        }
    }
    return pixels;
}

// Reads the recorded rectangles in list order and leaves them in place, so a test can look at the
// damage and go on using it.
std::vector<TRect> Damage(const TBX4ImageData& data) {
    std::vector<TRect> rects;
    for (TOxuNode* n = data.DamageList.GetNext(nullptr); n != nullptr;
         n = data.DamageList.GetNext(n)) {
        rects.push_back(static_cast<TDamageNode*>(n)->Rect);
    }
    return rects;
}

// Only exceptions derived from std::exception are turned into text; anything else passes through
// to the test framework.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A source whose pixel (x, y) is 1 + (x + 3 * y) % 250: no zeros, every position told apart.
void PaintSource(TBX4ImageData& data, TModel& model) {
    for (int y = 0; y < data.Height; ++y) {
        for (int x = 0; x < data.Width; ++x) {
            // In the 40 x 40 source of the copy test the values run from 1 at (0, 0) to 1 + (39 +
            // 117) = 157 at (39, 39), so a copied pixel differs from the untouched 0 of the
            // target.
            auto v = static_cast<uint8_t>(1 + (x + 3 * y) % 250);
            data.FillRect(Rect(x, y, x + 1, y + 1), v);
            model.At(x, y) = v;
        }
    }
    // Each one-pixel fill has recorded damage; dropping it hands the view over painted but
    // undamaged.
    data.ClearDamage();
}

} // namespace

TEST(ImageData, GeometryOfTheDrawingArea) {
    TView area(492, 433);
    EXPECT_EQ(area->SegCount, 4);
    EXPECT_EQ(area->BytesPerLine, 492);
    EXPECT_EQ(area->GetBounds(), Rect(0, 0, 492, 433));
    EXPECT_EQ(area->GetTransColour(), -1);
    EXPECT_EQ(area->SegmentRect(0), Rect(0, 324, 492, 433));
    EXPECT_EQ(area->SegmentRect(1), Rect(0, 215, 492, 324));
    EXPECT_EQ(area->SegmentRect(2), Rect(0, 106, 492, 215));
    EXPECT_EQ(area->SegmentRect(3), Rect(0, 0, 492, 106));
    EXPECT_EQ(area->SegmentRect(4), TRect{});
    // Line 105 is the top line of segment 3's block, line 106 the top of segment 2's.
    EXPECT_EQ(area->StartLine(7, 105), area->Segments[3]->Address + 7);
    EXPECT_EQ(area->StartLine(7, 106), area->Segments[2]->Address + 108 * 492 + 7);
    EXPECT_EQ(area->StartLine(0, 432), area->Segments[0]->Address);
    TView glyphs(20, 10, 3);
    EXPECT_EQ(glyphs->GetTransColour(), 3);
    EXPECT_EQ(glyphs->BytesPerLine, 20);
}

// Column 5 is written walking down and checked walking up. The value y % 251 fits a byte and
// repeats only after 251 lines, so a walk that landed in the wrong segment, 109 lines off, would
// show.
TEST(ImageData, LineWalksCrossSegmentsBothWays) {
    TView area(492, 433);
    int16_t y = 0;
    uint8_t* p = area->StartLine(5, y);
    while (true) {
        *p = static_cast<uint8_t>(y % 251);
        if (y == 432) {
            break;
        }
        // NextStartLine takes y by reference and moves it on itself, so the loop must not count as
        // well.
        p = area->NextStartLine(p, 5, y);
    }
    // Reading back through GetPixel finds each line afresh, without the pointer that the walk
    // carried along.
    for (int line = 0; line < 433; ++line) {
        EXPECT_EQ(area->GetPixel(Point(5, line)), line % 251) << line;
    }
    y = 432;
    p = area->StartLine(6, y);
    while (true) {
        // The walk holds column 6, so p[-1] is column 5 of the same line, where the first walk
        // wrote.
        EXPECT_EQ(p[-1], y % 251) << y;
        if (y == 0) {
            break;
        }
        p = area->PrevStartLine(p, 6, y);
    }
}

TEST(ImageData, CoordinatesOutsideTheView) {
    TView area(492, 433);
    const char* start = "StartLine: co-ordinates outside drawing area";
    // Width and height are the first values outside: columns end at 491 and lines at 432.
    EXPECT_EQ(ErrorOf([&] { area->StartLine(492, 0); }), start);
    EXPECT_EQ(ErrorOf([&] { area->StartLine(0, 433); }), start);
    EXPECT_EQ(ErrorOf([&] { area->StartLine(-1, 0); }), start);
    // The error names StartLine although GetPixel was called, so callers see the inner method's
    // text.
    EXPECT_EQ(ErrorOf([&] { area->GetPixel(Point(0, -1)); }), start);
    int16_t y = 432;
    uint8_t* p = area->StartLine(0, y);
    EXPECT_EQ(ErrorOf([&] { area->NextStartLine(p, 0, y); }),
              "NextStartLine: co-ordinates outside drawing area");
    // The step changes y before the check throws, so after a failure y is already one past the
    // edge, here 433, and must be set again before further use. PrevStartLine does the same at the
    // top and leaves -1.
    EXPECT_EQ(y, 433);
    y = 0;
    p = area->StartLine(0, y);
    EXPECT_EQ(ErrorOf([&] { area->PrevStartLine(p, 0, y); }),
              "PrevStartLine: co-ordinates outside drawing area");
    EXPECT_EQ(y, -1);
    y = 3;
    EXPECT_EQ(ErrorOf([&] { area->NextStartLine(p, 492, y); }),
              "NextStartLine: co-ordinates outside drawing area");
    // UnlockSegment is given a column and a line, as StartLine is, and not a segment number.
    EXPECT_EQ(ErrorOf([&] { area->UnlockSegment(0, 433); }),
              "UnlockSegment: co-ordinates outside drawing area");
}

TEST(ImageData, SegmentThatCannotBeLocked) {
    std::vector<std::unique_ptr<TBX4ImageSegment>> segments;
    segments.push_back(std::make_unique<TBX4ImageSegment>(nullptr, 0)); // no block
    TBX4ImageData data;
    data.Init(10, 10, 1, segments, 0, false, &BitmapInfoTemplate);
    EXPECT_EQ(ErrorOf([&] { data.GetPixel(Point(1, 1)); }), "StartLine: Lock failed");
    // The view reports a lock failure in StartLine's words, while PaintDamage below lets the
    // segment's own message through.
    EXPECT_EQ(ErrorOf([&] { data.FillRect(Rect(0, 0, 3, 3), 1); }), "StartLine: Lock failed");
    EXPECT_EQ(Damage(data), std::vector<TRect>{Rect(0, 0, 3, 3)}); // recorded before the failure
    TDC dc(10, 10);
    EXPECT_EQ(ErrorOf([&] { data.PaintDamage(&dc, Point(0, 0)); }),
              "Segment Lock: segment buffer not allocated");
    // Damage may be dropped only after painting has succeeded; otherwise the area would never be
    // redrawn.
    EXPECT_TRUE(data.IsDamaged()); // kept for the next refresh
}

TEST(ImageData, FillRectAndHorzLine) {
    struct Case {
        const char* Name;
        std::function<void(TBX4ImageData&)> Draw;
        TRect Filled; // the pixels that become 9
        // Kept apart from Filled because the recorded rectangle is the clipped one even when
        // clipping turns it inside out and no pixel is painted.
        TRect Damage;
    };
    // Clipping caps each edge separately: (-20, -20, -5, -5) becomes (0, 0, -5, -5), which holds
    // no pixel. A line with a negative length ends before its start point, so -5 from x 10 covers
    // 5 to 9. The last line would end at 40000, beyond the 32767 of a 16-bit coordinate; its end
    // must be capped at 64 and not wrap to a negative value.
    const std::vector<Case> cases{
        {"plain", [](auto& d) { d.FillRect(Rect(10, 20, 30, 25), 9); }, Rect(10, 20, 30, 25),
         Rect(10, 20, 30, 25)},
        {"right to left, bottom to top", [](auto& d) { d.FillRect(Rect(30, 25, 10, 20), 9); },
         Rect(10, 20, 30, 25), Rect(10, 20, 30, 25)},
        {"off the top left", [](auto& d) { d.FillRect(Rect(-10, -10, 5, 5), 9); }, Rect(0, 0, 5, 5),
         Rect(0, 0, 5, 5)},
        {"off the bottom right", [](auto& d) { d.FillRect(Rect(60, 30, 900, 900), 9); },
         Rect(60, 30, 64, 40), Rect(60, 30, 64, 40)},
        {"outside", [](auto& d) { d.FillRect(Rect(-20, -20, -5, -5), 9); }, TRect{},
         Rect(0, 0, -5, -5)},
        {"line to the right", [](auto& d) { d.HorzLine(Point(10, 20), 5, 9); },
         Rect(10, 20, 15, 21), Rect(10, 20, 15, 21)},
        {"line to the left", [](auto& d) { d.HorzLine(Point(10, 20), -5, 9); }, Rect(5, 20, 10, 21),
         Rect(5, 20, 10, 21)},
        {"line whose end would wrap", [](auto& d) { d.HorzLine(Point(30000, 3), 10000, 9); },
         TRect{}, Rect(30000, 3, 64, 4)},
    };
    for (const Case& c : cases) {
        TView view(64, 40);
        c.Draw(*view);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 64; ++x) {
                // PtInRect leaves out the right and bottom edges, as the fills do, and every pixel
                // outside Filled must still be 0.
                EXPECT_EQ(view->GetPixel(Point(x, y)), PtInRect(c.Filled, Point(x, y)) ? 9 : 0)
                    << c.Name << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(Damage(*view), std::vector<TRect>{c.Damage}) << c.Name;
    }
}

TEST(ImageData, BlitClipsToBothViews) {
    struct Case {
        const char* Name;
        TPoint At;
        TRect Source;
        TRect Damage;
    };
    // The damage is the part really copied. At (488, 430) a 10 x 10 source leaves 492 - 488 = 4
    // columns and 433 - 430 = 3 lines; at (-4, -6) it leaves 6 columns and 4 lines. A copy that
    // misses the view still records one empty rectangle.
    const std::vector<Case> cases{
        {"plain", Point(100, 50), Rect(0, 0, 10, 10), Rect(100, 50, 110, 60)},
        {"source off its left edge", Point(100, 50), Rect(-3, 0, 10, 10), Rect(103, 50, 113, 60)},
        {"source off its top edge", Point(100, 50), Rect(2, -4, 12, 6), Rect(100, 54, 110, 60)},
        {"source reversed", Point(100, 50), Rect(10, 10, 0, 0), Rect(100, 50, 110, 60)},
        {"source past its right and bottom", Point(0, 0), Rect(30, 30, 60, 60), Rect(0, 0, 10, 10)},
        {"left of and above the view", Point(-4, -6), Rect(0, 0, 10, 10), Rect(0, 0, 6, 4)},
        {"bottom right corner", Point(488, 430), Rect(0, 0, 10, 10), Rect(488, 430, 492, 433)},
        {"wholly outside", Point(500, 10), Rect(0, 0, 10, 10), TRect{}},
        {"far away", Point(32000, 32000), Rect(0, 0, 40, 40), TRect{}},
    };
    for (const Case& c : cases) {
        TView area(492, 433);
        TView source(40, 40);
        TModel model(492, 433);
        TModel sourceModel(40, 40);
        PaintSource(*source, sourceModel);
        area->Blit(c.At, *source, c.Source);
        TRect s = c.Source;
        if (s.Left < 0 || s.Top < 0) { // the model places the cut-off part as the view does
            // Whatever is cut from the source's left or top moves the target by the same amount:
            // with Left = -3 and the target at x 100, source column 0 lands on 103.
            TPoint at = Point(c.At.X - std::min<int>(s.Left, 0), c.At.Y - std::min<int>(s.Top, 0));
            s = Rect(std::max<int>(s.Left, 0), std::max<int>(s.Top, 0), s.Right, s.Bottom);
            model.Blit(at, sourceModel, s);
        } else {
            model.Blit(c.At, sourceModel, s);
        }
        // The whole area is compared, so a pixel written outside the target fails as well as a
        // wrong one within it.
        EXPECT_EQ(Pixels(*area), model.Pixels) << c.Name;
        EXPECT_EQ(Damage(*area), std::vector<TRect>{c.Damage}) << c.Name;
    }
}

TEST(ImageData, BlitLeavesOutOnlyTheSourcesTransparentColour) {
    // Runs without a transparent colour, with 0 and with 7. Zero must work as a real transparent
    // colour and not be taken for "none", which is -1.
    for (int trans : {-1, 0, 7}) {
        TView source(8, 8, trans);
        TView dest(8, 8, 5); // the destination's own transparent colour plays no part
        for (int x = 0; x < 8; ++x) {
            // Column 2 holds 0, column 4 holds 7 and the others 50, so each setting of trans
            // leaves out at most one column.
            source->FillRect(Rect(x, 0, x + 1, 8), static_cast<uint8_t>(x == 2   ? 0
                                                                        : x == 4 ? 7
                                                                                 : 50));
        }
        // The fill uses the destination's own transparent colour and must still write it; 5 then
        // marks the pixels that the copy left alone.
        dest->FillRect(dest->GetBounds(), 5);
        dest->Blit(Point(0, 0), *source, source->GetBounds());
        for (int x = 0; x < 8; ++x) {
            uint8_t s = source->GetPixel(Point(x, 3));
            // With trans 0 only column 2 keeps the 5, with trans 7 only column 4, and with -1
            // every column is overwritten.
            uint8_t expected = (trans >= 0 && s == trans) ? 5 : s;
            EXPECT_EQ(dest->GetPixel(Point(x, 3)), expected) << "trans " << trans << " x " << x;
        }
    }
}

// Lines 100 to 110 of the drawing area run from segment 3 into segment 2; random fills, lines and
// copies anywhere in it must give the pixels of an unsegmented picture.
TEST(ImageData, OperationsAcrossSegmentBoundariesMatchAFlatPicture) {
    TView area(492, 433);
    TModel model(492, 433);
    TView cell(35, 35, 0);
    TModel cellModel(35, 35, 0);
    for (int y = 0; y < 35; ++y) {
        for (int x = 0; x < 35; ++x) {
            auto v =
                static_cast<uint8_t>((x - 17) * (x - 17) + (y - 17) * (y - 17) < 200 ? 100 + x : 0);
            cell->FillRect(Rect(x, y, x + 1, y + 1), v);
            cellModel.At(x, y) = v;
        }
    }
    area->FillRect(Rect(20, 100, 300, 111), 44);
    model.Fill(Rect(20, 100, 300, 111), 44);
    area->Blit(Point(200, 90), *cell, cell->GetBounds());
    model.Blit(Point(200, 90), cellModel, Rect(0, 0, 35, 35));
    // Stops here on a difference, since the random operations would only build on it.
    ASSERT_EQ(Pixels(*area), model.Pixels);

    // The fixed seed repeats the same operations on each run, so a failure can be reproduced.
    SetRandSeed(12345);
    // The draw is widened by 80 and shifted down by 40, so that coordinates fall beyond every edge
    // as well as inside.
    auto coord = [](int range) { return int(Random(uint32_t(range + 80))) - 40; };
    for (int i = 0; i < 300; ++i) {
        // The corners are drawn independently and may be reversed. They are stored first, so the
        // view and the model get the same values.
        TRect r = Rect(coord(492), coord(433), coord(492), coord(433));
        auto colour = static_cast<uint8_t>(Random(256));
        switch (Random(3)) {
        case 0:
            area->FillRect(r, colour);
            model.Fill(r, colour);
            break;
        case 1: {
            TPoint p = Point(r.Left, r.Top);
            auto length = static_cast<int16_t>(coord(492) - 200);
            area->HorzLine(p, length, colour);
            // A negative length needs no case of its own, because the model's Fill sorts the
            // edges: from x 50, -20 fills 30 to 49.
            model.Fill(Rect(p.X, p.Y, p.X + length, p.Y + 1), colour);
            break;
        }
        default: {
            TPoint p = Point(coord(492), coord(433));
            // Left and top can go below 0, and right and bottom past the cell's 35 pixels, so the
            // source is clipped too.
            TRect s =
                Rect(int(Random(40)) - 3, int(Random(40)) - 3, int(Random(40)), int(Random(40)));
            area->Blit(p, *cell, s);
            TPoint at = Point(p.X - std::min<int>(s.Left, 0), p.Y - std::min<int>(s.Top, 0));
            TRect cut = Rect(std::max<int>(s.Left, 0), std::max<int>(s.Top, 0), s.Right, s.Bottom);
            model.Blit(at, cellModel, cut);
            break;
        }
        }
    }
    EXPECT_EQ(Pixels(*area), model.Pixels);
}

TEST(ImageData, DamageBookkeeping) {
    TView view(50, 50);
    EXPECT_FALSE(view->IsDamaged());
    view->AddDamage(Rect(0, 0, 10, 10));
    view->AddDamage(Rect(2, 2, 4, 4));
    // Clipped to (0, 0, 5, 5), it lies within (0, 0, 10, 10) and adds no node, as with the
    // rectangle before it.
    view->FillRect(Rect(-5, 0, 5, 5), 1);               // inside the first rectangle once clipped
    view->Blit(Point(60, 60), *view, Rect(0, 0, 5, 5)); // copies nothing, records the empty rect
    EXPECT_EQ(Damage(*view), (std::vector<TRect>{Rect(0, 0, 10, 10), TRect{}}));
    EXPECT_TRUE(view->IsDamaged());
    view->ClearDamage();
    EXPECT_FALSE(view->IsDamaged());
}

TEST(ImageData, PaintDamageThroughThePalette) {
    TLogPalette record;
    record.NumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        // Red is the index itself, so no two entries share a colour and a wrong palette index
        // shows in the device context.
        record.Entries[size_t(i)] =
            TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), PC_NOCOLLAPSE};
    }
    HPALETTE palette = CreatePalette(record);
    ASSERT_NE(palette, 0);
    auto rgb = [](uint8_t v) { return RGBPixel(v, uint8_t(255 - v), uint8_t(v / 2)); };

    TView area(492, 433);
    for (int y = 0; y < 433; ++y) {
        // Lines carry 10 to 209, so the 250 of the patch below cannot be mistaken for one of them.
        area->HorzLine(Point(0, y), 492, static_cast<uint8_t>(y % 200 + 10));
    }
    area->FillRect(Rect(100, 100, 140, 120), 250);
    area->ClearDamage();

    TDC dc(600, 500);
    SelectPalette(&dc, palette, false);
    area->PaintDamage(&dc, Point(3, 4)); // nothing damaged: nothing drawn
    EXPECT_EQ(dc.TakeChanged(), TRect{});

    // Lines 100 to 109 lie in segments 3 (100 to 105) and 2 (106 to 109).
    area->AddDamage(Rect(0, 100, 492, 110));
    area->AddDamage(Rect(130, 400, 135, 433));
    // An empty rectangle among the damage must neither draw anything nor widen the changed area.
    area->AddDamage(TRect{});
    area->PaintDamage(&dc, Point(3, 4));
    EXPECT_FALSE(area->IsDamaged());
    for (int y = 100; y < 110; ++y) {
        EXPECT_EQ(dc.Pixel(3, 4 + y), rgb(uint8_t(y % 200 + 10))) << y;
        EXPECT_EQ(dc.Pixel(3 + 120, 4 + y), rgb(uint8_t(y < 120 ? 250 : y % 200 + 10))) << y;
        EXPECT_EQ(dc.Pixel(3 + 491, 4 + y), rgb(uint8_t(y % 200 + 10))) << y;
    }
    EXPECT_EQ(dc.Pixel(3, 4 + 99), RGBPixel(0, 0, 0));
    EXPECT_EQ(dc.Pixel(3, 4 + 110), RGBPixel(0, 0, 0));
    for (int y = 400; y < 433; ++y) {
        EXPECT_EQ(dc.Pixel(3 + 132, 4 + y), rgb(uint8_t(y % 200 + 10))) << y;
    }
    EXPECT_EQ(dc.Pixel(3 + 129, 4 + 420), RGBPixel(0, 0, 0));
    // The two rectangles together span (0, 100, 492, 433); moved by (3, 4) that gives (3, 104,
    // 495, 437).
    EXPECT_EQ(dc.TakeChanged(), Rect(3, 104, 495, 437));

    // A rectangle painted at another place lands there whole, strip after strip.
    area->PaintRect(&dc, Point(0, 0), Rect(100, 100, 140, 120));
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(dc.Pixel(0, y), rgb(250)) << y;
        EXPECT_EQ(dc.Pixel(39, y), rgb(250)) << y;
    }
    EXPECT_EQ(dc.Pixel(40, 0), RGBPixel(0, 0, 0));
    EXPECT_FALSE(area->Segments[2]->IsLocked());
    EXPECT_FALSE(area->Segments[3]->IsLocked());
    // The palette has to be out of the device context before it is deleted.
    SelectPalette(&dc, DEFAULT_PALETTE, false);
    DeleteObject(palette);
}
