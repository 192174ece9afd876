// A cell's and a header's text is wrapped, shortened and placed in its room (the cell less the insets
// its placement uses), and only the lines that fit the room show, whole. Held to real pixels at
// scales 1, 1.5, 2 and 3 for texts of every script, one word, many words and one very long word, in
// columns of several widths, every alignment, wrapping on (rows auto-sized, or too low for the text)
// and off:
// - the text each cell draws, drawn once more alone with nothing to cut it, has its ink inside the
//   room (a line wrapped or shortened in a wider box runs past it; a line that does not fit the
//   room's height hangs below it);
// - the cell in the grid shows that same ink (nothing of it is cut by the cell's edge);
// - a text the room can hold shows all of it: at least as much ink as the text drawn alone on a free
//   line;
// - the lines of a wrapped cell that show are placed by the column's rule for what shows (the widest
//   of them against the room's left edge, its right edge or the cell's middle; Automatic is the left
//   for text) and lie flush with one another on the side their paragraph starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/graphics/cairo_context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/text_ink.h"
#include "Platform/testing/virtual_clock.h"
#include "grid_access.h"
#include "grid_picture.h"

namespace cell_text_room_test {

using grid_test::Access;
using plat::Color;
using plat::testing::InkBox;
using plat::testing::inkExtents;

constexpr double Inset = 4;
constexpr double OneLineRow = 28;
// Room around a cell where a text drawn alone may run out of it.
constexpr double Margin = 12;
// How much less ink a text drawn in the grid may show than the same text alone on a free line: the
// antialiasing of glyphs at other fractions of a pixel, and Arabic letters joined otherwise where a
// long word breaks. (A word broken across lines shows a hyphen more.)
constexpr double CoverageSlack = 0.06;

const std::vector<GridHorizontalAlignment> Alignments = {GridHorizontalAlignmentLeft, GridHorizontalAlignmentCenter,
                                                         GridHorizontalAlignmentRight};

const std::vector<std::string>& texts() {
    static const std::vector<std::string> t = {
        "Norway",
        "Hello wide world again",
        "Supercalifragilisticexpialidocious",
        "MMMMMMMMMMMMMllll",
        "שלום",
        "עמודה ארוכה מאוד",
        "אנטידיסאסטבלישמנטריאניזם",
        "القاهرة",
        "مرحبا بكم في المدينة القديمة",
        "والمستشفياتوالمدارس",
        "ירושלים Lyon and more words",
        "Lyon مرحبا 42 وداعا",
    };
    return t;
}

// A grid of a column a alignment (Left, Center and Right unless told), each `width` wide, one text a
// row in each (the row's text bound to "name"), headed by `headers`; no lines, white everywhere. Rows
// `rowHeight` high, auto-sized when the columns wrap unless `autoSize` is off.
std::shared_ptr<OmbriGrid> makeGrid(const std::vector<std::string>& rows, double width, bool wrap,
                                    const std::vector<std::string>& headers, double rowHeight = OneLineRow, bool autoSize = true,
                                    const std::vector<GridHorizontalAlignment>& alignments = Alignments) {
    const double gridWidth = static_cast<double>(alignments.size()) * width + 40;
    auto grid = OmbriGrid::create({0, 0, gridWidth, 600});
    grid->setAutoGenerateColumns(false);
    auto items = std::make_shared<plat::Array>();
    for (const auto& t : rows) items->push_back(plat::Value(plat::Dictionary{{"name", t}}));
    for (std::size_t a = 0; a < alignments.size(); ++a) {
        auto column = std::make_shared<GridColumn>();
        column->setBinding("name");
        column->setHeader(headers[a % headers.size()]);
        column->setWidth(width);
        column->setHorizontalAlignment(alignments[a]);
        column->setHeaderHorizontalAlignment(alignments[a]);
        column->setWordWrap(wrap);
        grid->columns()->push(column);
    }
    grid->setItemsSource(items);
    grid->rows()->setDefaultSize(static_cast<std::int32_t>(rowHeight));
    grid->columnHeaders()->rows()->setDefaultSize(static_cast<std::int32_t>(OneLineRow));
    if (wrap && autoSize) grid->autoSizeRows();
    grid_test::showOnlyText(*grid);
    double height = grid->columnHeaders()->rows()->totalSize() + grid->rows()->totalSize() + 10;
    grid->setFrame({0, 0, gridWidth, height});
    return grid;
}

// The ink of a region as the share of each pixel's darkest channel, summed, in square points.
double coverage(const plat::Image& picture, const plat::Rect& region) {
    const double s = picture.scale();
    const int x0 = std::max(0, static_cast<int>(std::floor(region.x() * s)));
    const int y0 = std::max(0, static_cast<int>(std::floor(region.y() * s)));
    const int x1 = std::min(picture.pixelWidth(), static_cast<int>(std::ceil(region.maxX() * s)));
    const int y1 = std::min(picture.pixelHeight(), static_cast<int>(std::ceil(region.maxY() * s)));
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = picture.rawPixel(x, y);
            const int darkest =
                std::min({static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)});
            sum += (255 - darkest) / 255.0;
        }
    return sum / (s * s);
}

std::shared_ptr<plat::Image> drawGrid(OmbriGrid& grid, double scale) { return grid_test::drawGridPicture(grid, scale); }

InkBox joined(const InkBox& a, const InkBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The ink of each line of text in `region`: runs of pixel rows with ink, apart from one another by
// rows with none (lines whose ink touches read as one). A run much lower than a line (the dots and
// marks above or below a line's letters) goes with the nearer of its neighbours.
std::vector<InkBox> inkLines(const plat::Image& picture, const plat::Rect& region, double lineHeight) {
    const double pixel = 1 / picture.scale();
    std::vector<InkBox> runs;
    std::optional<double> top;
    const auto close = [&](double bottom) {
        if (top) runs.push_back(*inkExtents(picture, {{region.x(), *top}, plat::Size{region.width(), bottom - *top}}));
        top.reset();
    };
    for (double y = std::floor(region.y() * picture.scale()) * pixel; y < region.maxY(); y += pixel) {
        const bool inked = inkExtents(picture, {{region.x(), y}, plat::Size{region.width(), pixel}}).has_value();
        if (inked && !top) top = y;
        if (!inked) close(y);
    }
    close(region.maxY());
    for (std::size_t i = 0; runs.size() > 1 && i < runs.size();) {
        if (runs[i].bottom - runs[i].top >= lineHeight / 3) {
            ++i;
            continue;
        }
        const bool up = i > 0 && (i + 1 == runs.size() || runs[i].top - runs[i - 1].bottom <= runs[i + 1].top - runs[i].bottom);
        const std::size_t into = up ? i - 1 : i + 1;
        runs[into] = joined(runs[into], runs[i]);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
    return runs;
}

// Where the column's rule puts a wrapped block, and where its paragraph's direction puts its lines in
// it: the widest line shown against the room's left edge, its right edge or in the cell's middle, and
// every line flush with it on the side the paragraph starts from.
::testing::AssertionResult linesPlacedByRuleAndDirection(const std::vector<InkBox>& lines, const plat::Rect& cell,
                                                         GridHorizontalAlignment alignment, plat::WritingDirection direction,
                                                         double slack) {
    if (lines.empty()) return ::testing::AssertionFailure() << "no line shows";
    const InkBox widest = *std::max_element(lines.begin(), lines.end(), [](const InkBox& a, const InkBox& b) { return a.width() < b.width(); });
    const plat::Rect room = cell.insetBy(Inset, 0);
    double off = 0;
    const char* rule = "left";
    if (alignment == GridHorizontalAlignmentRight) {
        off = widest.right - room.maxX();
        rule = "right";
    } else if (alignment == GridHorizontalAlignmentCenter) {
        off = widest.centerX() - cell.midX();
        rule = "middle";
    } else {
        off = widest.left - room.minX();
    }
    if (std::fabs(off) > slack)
        return ::testing::AssertionFailure() << "the widest line " << widest << " is " << off << " from the room's " << rule
                                             << " [" << room.minX() << ", " << room.maxX() << "]";
    const bool rightToLeft = direction == plat::WritingDirection::RightToLeft;
    for (const InkBox& line : lines) {
        const double apart = rightToLeft ? line.right - widest.right : line.left - widest.left;
        if (std::fabs(apart) > slack)
            return ::testing::AssertionFailure() << "the line " << line << " is not flush " << (rightToLeft ? "right" : "left")
                                                 << " with the widest " << widest;
    }
    return ::testing::AssertionSuccess();
}

// A picture of `region` at `scale` with only `draw` in it, on white.
template <typename Draw>
plat::Image alone(const plat::Rect& region, double scale, Draw draw) {
    plat::Image picture(static_cast<int>(std::ceil(region.width() * scale)), static_cast<int>(std::ceil(region.height() * scale)),
                        scale, Color::white());
    plat::CairoContext c(picture);
    c.translate(-region.x(), -region.y());
    draw(c);
    c.flush();
    return picture;
}

InkBox moved(InkBox box, const plat::Point& by) { return {box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y}; }

// Every text the grid's cells and headers draw, held to its room (see the top of the file).
// `mustHold`: the rows were auto-sized, so every cell's room holds its whole text. `wrapped`: the
// cells wrap (they do when their rows were auto-sized). `alignments`: the columns' own, in order, when
// the lines of wrapped cells are to be held to where their alignment and direction put them.
void expectTextsInTheirRooms(OmbriGrid& grid, double scale, bool mustHold, const std::string& what,
                             plat::testing::TableFailures& failures, bool wrapped = false,
                             const std::vector<GridHorizontalAlignment>& alignments = {}) {
    // The texts the cells draw, as they draw them: recorded with the cells drawn straight into the
    // recording, each clipped to its cell.
    const auto panels = {grid.cells(), grid.columnHeaders()};
    for (const auto& p : panels) Access::drawCellsStraight(*p);
    plat::RecordingContext recording;
    grid.drawRect(recording, grid.bounds());
    for (const auto& p : panels) Access::drawCellsStraight(*p, false);
    grid.dropCaches();
    const auto picture = drawGrid(grid, scale);
    const double pixel = 1 / scale;
    std::size_t seen = 0;
    for (const plat::DrawOp* op : recording.texts()) {
        if (!op->clip || !op->layoutRect) continue;
        ++seen;
        const plat::Rect cell = *op->clip;
        const plat::Rect room = cell.insetBy(Inset, Inset);
        std::ostringstream where;
        where << what << ", \"" << op->text.text << "\" in the cell " << cell.x() << "," << cell.y() << " " << cell.width() << "x"
              << cell.height() << " at scale " << scale;
        const plat::Rect region = cell.insetBy(-Margin, -Margin);
        const auto drawnAlone = alone(region, scale, [&](plat::Context& c) {
            c.concatCTM(op->ctm);
            c.drawText(op->text, *op->layoutRect, op->textOptions);
        });
        const auto free = inkExtents(drawnAlone, {{0, 0}, region.size});
        const auto shown = inkExtents(*picture, cell);
        if (!free || !shown) {
            failures.check(::testing::AssertionFailure() << "no ink", where.str());
            continue;
        }
        const InkBox ink = moved(*free, region.origin);
        const double slack = pixel + 0.25;
        if (ink.left < room.minX() - slack || ink.right > room.maxX() + slack || ink.top < room.minY() - slack ||
            ink.bottom > room.maxY() + slack)
            failures.check(::testing::AssertionFailure() << ink << " out of the room [" << room.minX() << ", " << room.maxX()
                                                         << "] x [" << room.minY() << ", " << room.maxY() << "]",
                           where.str());
        if (std::fabs(shown->left - ink.left) > pixel || std::fabs(shown->right - ink.right) > pixel ||
            std::fabs(shown->top - ink.top) > pixel || std::fabs(shown->bottom - ink.bottom) > pixel)
            failures.check(::testing::AssertionFailure() << "the cell shows " << *shown << " of its text's " << ink, where.str());

        // Whether the room holds the whole text: one line of it (a header, or a cell that does not wrap)
        // as wide as the room at most, or wrapped in the room's width, as high as the room at most.
        const bool header = op->textOptions.lineBreak == plat::LineBreakMode::TruncateMiddle;
        const bool wraps = (mustHold || wrapped) && !header;
        const plat::Size whole = wraps ? plat::measureText(op->text, room.width()) : plat::measureText(op->text);
        if (wraps && !alignments.empty() && whole.width <= room.width()) {
            const auto column = static_cast<std::size_t>(grid.columns()->getIndexAt(static_cast<std::int32_t>(cell.midX())));
            failures.check(linesPlacedByRuleAndDirection(inkLines(*picture, cell, plat::fontMetrics(op->text.attributes.font).lineHeight), cell, alignments.at(column),
                                                         plat::writingDirection(op->text.text), plat::testing::SideBearing + pixel),
                           where.str());
        }
        const bool holds = whole.width <= room.width() && whole.height <= room.height();
        if (mustHold && wraps && !holds)
            failures.check(::testing::AssertionFailure() << "an auto-sized row's room " << room.width() << "x" << room.height()
                                                         << " does not hold the text of " << whole.width << "x" << whole.height,
                           where.str());
        if (!holds) continue;
        const plat::Rect line = plat::Rect{{cell.x(), cell.y()}, plat::measureText(op->text)}.insetBy(-Margin, -Margin);
        const auto oneLine = alone(line, scale, [&](plat::Context& c) { c.drawText(op->text, cell.origin); });
        const double expected = coverage(oneLine, {{0, 0}, line.size});
        const double got = coverage(*picture, cell);
        if (got < (1 - CoverageSlack) * expected)
            failures.check(::testing::AssertionFailure()
                               << "shows " << got << " square points of ink where its text alone has " << expected,
                           where.str());
    }
    if (seen == 0) failures.check(::testing::AssertionFailure() << "no text drawn", what);
}

TEST(CellTextRoom, EveryCellAndHeaderTextLiesWholeInItsRoom) {
    plat::testing::VirtualClock clock;
    const plat::testing::PinnedLocale pin("en_US");
    plat::testing::TableFailures failures;
    const auto& all = texts();
    std::size_t turn = 0;
    for (const bool wrap : {false, true})
        for (const double width : {40.0, 90.0, 180.0})
            for (const double scale : {1.0, 2.0, 3.0}) {
                // Each grid heads its columns with three other texts, so every text heads every column.
                std::vector<std::string> headers;
                for (std::size_t a = 0; a < 3; ++a) headers.push_back(all[(turn * 3 + a) % all.size()]);
                ++turn;
                auto grid = makeGrid(all, width, wrap, headers);
                std::ostringstream what;
                what << (wrap ? "wrapped" : "one line") << ", columns " << width << " wide";
                expectTextsInTheirRooms(*grid, scale, wrap, what.str(), failures);
            }
}

const std::vector<GridHorizontalAlignment> EveryAlignment = {GridHorizontalAlignmentLeft, GridHorizontalAlignmentCenter,
                                                             GridHorizontalAlignmentRight, GridHorizontalAlignmentAutomatic};

// Sentences of one word to many in each script, and in both mixed, each direction first.
std::vector<std::string> sentences() {
    const std::vector<std::vector<std::string>> words = {
        {"Harbour", "lights", "at", "dusk", "again", "tonight", "over", "the", "bay"},
        {"שלום", "עולם", "רחב", "מאוד", "ארוכה", "עמודה", "ירושלים", "בלילה", "שוב"},
        {"مرحبا", "بكم", "في", "المدينة", "القديمة", "وداعا", "الليلة", "مرة", "أخرى"},
        {"Lyon", "שלום", "and", "עולם", "42", "more", "ארוכה", "words", "עמודה"},
        {"مرحبا", "Lyon", "بكم", "again", "في", "2024", "المدينة", "tonight", "وداعا"},
    };
    std::vector<std::string> out;
    for (const auto& script : words)
        for (const std::size_t count : {1u, 3u, 9u}) {
            std::string s;
            for (std::size_t i = 0; i < count; ++i) s += (i ? " " : "") + script[i];
            out.push_back(s);
        }
    return out;
}

// Rows too low for their wrapped text, one line high to several: the lines that fit show, and show
// in the room, whatever the column's alignment, the script, the scale or the locale.
TEST(CellTextRoom, WrappedTextInRowsTooLowForItShowsTheLinesThatFitInItsRoom) {
    plat::testing::VirtualClock clock;
    plat::testing::TableFailures failures;
    // One very long word in each script besides.
    std::vector<std::string> all = {"Supercalifragilisticexpialidocious", "אנטידיסאסטבלישמנטריאניזם", "والمستشفياتوالمدارس"};
    for (auto& s : sentences()) all.push_back(std::move(s));
    // Each grid is drawn at two of the scales, each scale meeting every width and every row height.
    const double scales[] = {1.0, 1.5, 2.0, 3.0};
    std::size_t turn = 0;
    for (const double width : {40.0, 80.0, 130.0})
        for (const double rowHeight : {OneLineRow, 45.0, 70.0})
            for (const double scale : {scales[turn % 4], scales[(turn + 1) % 4]}) {
                const char* locale = turn++ % 2 == 0 ? "en_US" : "he_IL";
                const plat::testing::PinnedLocale pin(locale);
                auto grid = makeGrid(all, width, true, {"Name"}, rowHeight, false, EveryAlignment);
                std::ostringstream what;
                what << "wrapped, columns " << width << " wide, rows " << rowHeight << " high, " << locale;
                expectTextsInTheirRooms(*grid, scale, false, what.str(), failures, true, EveryAlignment);
            }
}

// The reported cases of wrapped text in 28-point rows: the block was placed by its widest wrapped
// line and then its one kept line, shortened to the room's width from there, ran past the cell's
// right edge. "Harbour lights at dusk again tonight" in an 80-point Right column inked 47-115 of a
// room 39-111; "Hello wide world again" in a 70-point one showed "Hello w"; Hebrew lost its first
// letter at the right edge, and Arabic and mixed texts did the same in Center columns.
TEST(CellTextRoom, WrappedTextInALowRowStaysInItsRoom) {
    plat::testing::VirtualClock clock;
    plat::testing::TableFailures failures;
    const std::vector<std::string> texts = {"Harbour lights at dusk again tonight", "Hello wide world again", "עמודה ארוכה מאוד",
                                            "مرحبا بكم في المدينة القديمة", "ירושלים Lyon and more words"};
    for (const double width : {70.0, 80.0})
        for (const double scale : {1.0, 1.75}) {
            const std::vector<GridHorizontalAlignment> alignments = {GridHorizontalAlignmentRight, GridHorizontalAlignmentCenter};
            auto grid = makeGrid(texts, width, true, {"Name"}, OneLineRow, false, alignments);
            std::ostringstream what;
            what << "28-point rows of " << width << "-point columns";
            expectTextsInTheirRooms(*grid, scale, false, what.str(), failures, true, alignments);
        }
}

// The reported cases, at scale 1. A word-wrapped 150-point column, one row 200 points high: the text
// of 147.9 points wrapped at the cell's width lost its last "l" to the cell's edge.
TEST(CellTextRoom, AWrappedLineAsWideAsTheCellKeepsItsEnd) {
    plat::testing::VirtualClock clock;
    plat::testing::TableFailures failures;
    auto grid = makeGrid({"MMMMMMMMMMMMMllll"}, 150, true, {"Name"}, 200);
    grid->rows()->row(0)->setHeight(200);
    expectTextsInTheirRooms(*grid, 1, true, "a wrapped 150-point column", failures);
}

// 70-point columns: "A very long header" showed "A ve…ade" and the start of one more letter; the
// Hebrew header lost its end to the cell's left edge.
TEST(CellTextRoom, AHeaderShortenedInItsMiddleShowsBothEndsInsideItsCell) {
    plat::testing::VirtualClock clock;
    plat::testing::TableFailures failures;
    auto grid = makeGrid({"x"}, 70, false, {"A very long header", "עמודה ארוכה מאוד", "A very long header"});
    expectTextsInTheirRooms(*grid, 1, false, "70-point headers", failures);
}

// A 70-point column of 28-point rows, wrapping off: the second line's top half showed under the
// first, cut by the row's edge, in either direction and every alignment.
TEST(CellTextRoom, ACellThatDoesNotWrapShowsNoSlicedLine) {
    plat::testing::VirtualClock clock;
    plat::testing::TableFailures failures;
    auto grid = makeGrid({"Hello wide world again", "שלום רחב עולם שוב"}, 70, false, {"Name"});
    expectTextsInTheirRooms(*grid, 1, false, "a 70-point column of 28-point rows", failures);
}

// The reported cases, 95-point columns of 28-point rows, wrapping on: "Hello wide …", its kept line
// shortened, was placed as if it filled the room (ink 205-281 of a Right room 204-291, its middle 148
// of a Center cell's 152.5); the Hebrew text's two lines of a taller row were flush left in a Right
// column (217.5-272 and 217.5-290.5). At every scale, in either locale.
TEST(CellTextRoom, WrappedLinesArePlacedByWhatShowsAndFlushWithTheirParagraphsStart) {
    plat::testing::VirtualClock clock;
    plat::testing::TableFailures failures;
    const std::vector<GridHorizontalAlignment> alignments = {GridHorizontalAlignmentLeft, GridHorizontalAlignmentCenter,
                                                             GridHorizontalAlignmentRight};
    for (const char* locale : {"en_US", "he_IL"})
        for (const double rowHeight : {OneLineRow, 45.0})
            for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
                const plat::testing::PinnedLocale pin(locale);
                auto grid = makeGrid({"Hello wide world again", "שלום עולם ירושלים הבירה", "مرحبا بكم في المدينة القديمة"}, 95,
                                     true, {"Name"}, rowHeight, false, alignments);
                std::ostringstream what;
                what << "95-point columns of " << rowHeight << "-point rows, " << locale;
                expectTextsInTheirRooms(*grid, scale, false, what.str(), failures, true, alignments);
            }
}

}  // namespace cell_text_room_test
