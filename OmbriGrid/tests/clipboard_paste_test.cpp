// Pasting: where the grid's own copy and pasted text land (tiled, clipped, around group rows, read-only
// and merged cells), how values convert by the target's type, and what a cut empties.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoSortDescription.h"
#include "Platform/testing/log_capture.h"
#include "clipboard/ClipboardPayload.h"
#include "clipboard_fixture.h"
#include "grid_access.h"

namespace {

using grid_test::ClipItem;
using grid_test::ClipScene;
using grid_test::march;
using Access = kivo::detail::GridTestAccess;

// ---- placement, on a grid of text cells ----

// Eight rows of six text columns, each cell "o<row><col>"; optionally a group row inserted at row 4,
// a read-only column 2, and the 2 × 2 block of "13" at rows 6–7, columns 2–3 merged.
struct TextGrid {
    // Columns are built before rows, and `before` is filled last, after every option is applied,
    // so picture() marks only what the test changes after construction.
    explicit TextGrid(bool grouped = false, bool readOnlyMiddle = false, bool merged = false) {
        for (int c = 0; c < 6; ++c) {
            auto column = std::make_shared<GridColumn>();
            column->setDataType(2);
            // Merging is allowed only on columns 2 and 3, and only when `merged` is set.
            column->setAllowMerging(merged && (c == 2 || c == 3));
            column->setIsReadOnly(readOnlyMiddle && c == 2);
            grid->columns()->push(column);
        }
        for (int r = 0; r < 8; ++r) grid->rows()->push(std::make_shared<GridRow>());
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) grid->setCellData(plat::Value("o" + std::to_string(r) + std::to_string(c)), r, c);
        if (merged) {
            // The four cells of rows 6–7, columns 2–3 get the same value so that merging can join
            // them into one block.
            for (int r : {6, 7})
                for (int c : {2, 3}) grid->setCellData(plat::Value("13"), r, c);
            grid->setAllowMerging(GridAllowMergingCells);
        }
        // The group row is inserted after the data is set. From here on rowCount() counts it, so a
        // grouped grid reports nine rows.
        if (grouped) grid->rows()->insertObject(plat::Value(std::make_shared<GridGroupRow>()), 4);
        grid->setSelectionMode(GridSelectionModeCellRange);
        // The snapshot includes the group row, so `before` has one line for each row that
        // picture() draws.
        for (int r = 0; r < rowCount(); ++r) {
            auto& line = before.emplace_back();
            for (int c = 0; c < 6; ++c) line.push_back(cell(r, c));
        }
    }
    int rowCount() const { return static_cast<int>(grid->rows()->count()); }
    std::string cell(int r, int c) const {
        // A nil value reads as "", so an emptied cell and a cell that was never set look alike.
        const auto v = grid->getCellDataForRow(r, c, false);
        return v.isNil() ? "" : v.description();
    }
    // One character a cell: '#' a group row, '.' as before, else the cell's one-letter text.
    std::vector<std::string> picture() const {
        std::vector<std::string> lines;
        for (int r = 0; r < rowCount(); ++r) {
            std::string line;
            for (int c = 0; c < 6; ++c) {
                const std::string now = cell(r, c);
                // The group-row test comes first, so a group row draws as '#' whatever its cells
                // return.
                if (dynamic_cast<GridGroupRow*>(grid->rows()->row(r).get()))
                    line += '#';
                else if (now == before[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    line += '.';
                else
                    line += now.size() == 1 ? now[0] : '?';
            }
            lines.push_back(line);
        }
        return lines;
    }
    // This passes a clone, so the caller's range, often a const case field, can be selected again.
    void select(const GridCellRange& range) { grid->setSelection(range.clone()); }

    // Members are constructed in declaration order, so the locale and clock exist before `grid` is
    // created and outlive it on destruction.
    plat::testing::PinnedLocale locale;
    plat::testing::VirtualClock clock;
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create({0, 0, 320, 568});
    std::vector<std::vector<std::string>> before;
};

struct Layout {
    bool grouped = false, readOnlyMiddle = false, merged = false;
};

struct TileCase {
    const char* name;
    Layout layout;
    GridCellRange copied;  // its cells get the letters A, B, C ... row by row before the copy
    GridCellRange target;
    // Holds one string per grid row, in the form picture() draws.
    std::vector<std::string> expected;
};

TEST(ClipboardPlacement, TheGridsCopyTilesOverWholeMultiplesAndElseLandsOnce) {
    // Ranges read top row, left column, bottom row, right column. In "2 x 2 into 3 x 3", 3 is no
    // multiple of 2, so the block lands once at (2, 2). In "2 x 2 into 4 x 4", both sides are
    // multiples, so it repeats twice each way. The range {5, 5, 2, 2} covers the same cells.
    const TileCase cases[] = {
        {"1 x 1 into 3 x 2",
         {},
         {0, 0},
         {2, 1, 4, 2},
         {"A.....", "......", ".AA...", ".AA...", ".AA...", "......", "......", "......"}},
        {"2 x 2 into 3 x 3: once",
         {},
         {0, 0, 1, 1},
         {2, 2, 4, 4},
         {"AB....", "CD....", "..AB..", "..CD..", "......", "......", "......", "......"}},
        {"2 x 2 into 4 x 4: tiled",
         {},
         {0, 0, 1, 1},
         {2, 2, 5, 5},
         {"AB....", "CD....", "..ABAB", "..CDCD", "..ABAB", "..CDCD", "......", "......"}},
        {"clipped at the last row and column",
         {},
         {0, 0, 1, 1},
         {7, 5},
         {"AB....", "CD....", "......", "......", "......", "......", "......", ".....A"}},
        {"extended up and left: from its top-left cell",
         {},
         {0, 0, 1, 1},
         {5, 5, 2, 2},
         {"AB....", "CD....", "..ABAB", "..CDCD", "..ABAB", "..CDCD", "......", "......"}},
        {"across the group row, which counts for nothing",
         {true},
         {0, 0, 1, 0},
         {3, 1, 7, 1},
         {"A.....", "B.....", "......", ".A....", "######", ".B....", ".A....", ".B....", "......"}},
        {"around a read-only column",
         {false, true},
         {0, 0, 0, 2},
         {3, 1, 3, 3},
         {"ABC...", "......", "......", ".A.C..", "......", "......", "......", "......"}},
        {"into the merged block: each value fills it, the last stays",
         {false, false, true},
         {0, 0, 0, 1},
         {6, 2, 6, 3},
         {"AB....", "......", "......", "......", "......", "......", "..BB..", "..BB.."}},
    };
    // Grouped case: target rows 3–7 hold four data rows around the group row at 4, a multiple of
    // the two copied rows, so A and B repeat. Read-only case: C lands in column 3 while column 2
    // keeps its text. Merged case: A, then B, each fills the block, so B is what stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh grid, so no paste carries over into the next case.
        TextGrid g(c.layout.grouped, c.layout.readOnlyMiddle, c.layout.merged);
        char letter = 'A';
        // The letters are written over the copied range after the snapshot. The copied cells
        // therefore show as A, B, C ... in every expected picture.
        for (int r = c.copied.topRow(); r <= c.copied.bottomRow(); ++r)
            for (int col = c.copied.leftCol(); col <= c.copied.rightCol(); ++col)
                g.grid->setCellData(plat::Value(std::string(1, letter++)), r, col);
        g.select(c.copied);
        g.grid->copy(nullptr);
        g.select(c.target);
        // The capture starts after the copy, so only lines logged by the paste are counted.
        plat::testing::LogCapture log;
        g.grid->paste(nullptr);
        EXPECT_EQ(g.picture(), c.expected);
        EXPECT_EQ(log.lines().size(), c.layout.readOnlyMiddle ? 1u : 0u) << "one line for the cells left alone";
    }
}

struct TextCase {
    const char* name;
    std::string text;
    GridCellRange target;
    std::vector<std::string> expected;
};

TEST(ClipboardPlacement, PastedTextIsSplitIntoRowsAndCellsAndPlacedLikeTheGridsCopy) {
    // Cells split at tabs, and rows split at CR LF, LF or CR. For example, "A\tB\r\nC\tD" over a 2
    // × 4 range is a 2 × 2 block whose width divides 4, so it repeats across. In the clipped case
    // only A B and D E fit into rows 6–7, columns 4–5.
    const TextCase cases[] = {
        {"one value fills the selection",
         "X",
         {1, 1, 3, 2},
         {"......", ".XX...", ".XX...", ".XX...", "......", "......", "......", "......"}},
        {"a 2 x 2 block into one cell",
         "A\tB\r\nC\tD",
         {1, 1},
         {"......", ".AB...", ".CD...", "......", "......", "......", "......", "......"}},
        {"a 2 x 2 block tiled over 2 x 4",
         "A\tB\r\nC\tD",
         {0, 0, 1, 3},
         {"ABAB..", "CDCD..", "......", "......", "......", "......", "......", "......"}},
        {"a ragged block: short rows leave the rest",
         "A\tB\tC\nD\r\nE\tF",
         {0, 0},
         {"ABC...", "D.....", "EF....", "......", "......", "......", "......", "......"}},
        {"a final line break is no row",
         "A\tB\r\n",
         {0, 0, 1, 1},
         {"AB....", "AB....", "......", "......", "......", "......", "......", "......"}},
        {"LF and CR rows", "A\nB\rC", {5, 4}, {"......", "......", "......", "......", "......", "....A.", "....B.", "....C."}},
        {"larger than the grid: clipped",
         "A\tB\tC\nD\tE\tF\nG\tH\tI",
         {6, 4},
         {"......", "......", "......", "......", "......", "......", "....AB", "....DE"}},
        {"more lines than rows below a selection it would tile: placed once",
         "A\tB\nC\tD\nE\tF",
         {6, 0, 7, 3},
         {"......", "......", "......", "......", "......", "......", "AB....", "CD...."}},
        {"lines and cells past the grid, however broken, do not matter",
         "A\tB\tC\tD\r\nE\t\t\t\t\t\t\t\t\xff\r\r\n\t\xc3\n" + std::string(100'000, '\t') + "\n\x80",
         {7, 4},
         {"......", "......", "......", "......", "......", "......", "......", "....AB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid g;
        // Pasteboard text is what the paste reads here, and it is set before the selection for
        // each case.
        plat::Pasteboard::general().setString(c.text);
        g.select(c.target);
        g.grid->paste(nullptr);
        EXPECT_EQ(g.picture(), c.expected);
    }
}

// A text whose bytes past `shown` lie on a page that may not be read: a split that looks past what
// it needs stops the test there.
class GuardedText {
public:
    // The constructor maps two pages and seals the second. It copies `shown` so that its last byte
    // is the last readable byte of the first page. `shown` must therefore be no longer than one
    // page.
    explicit GuardedText(const std::string& shown) : _page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* map = mmap(nullptr, 2 * _page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // If the mapping fails, `_text` stays empty, which the test asserts against.
        if (map == MAP_FAILED) return;
        _map = static_cast<char*>(map);
        mprotect(_map + _page, _page, PROT_NONE);
        char* start = _map + _page - shown.size();
        std::memcpy(start, shown.data(), shown.size());
        // The view claims a full page beyond `shown`. The splitter therefore sees unread input and
        // must settle moreRows and moreCells without touching those bytes.
        _text = std::string_view(start, shown.size() + _page);
    }
    // Both pages are unmapped only when the mapping succeeded.
    ~GuardedText() {
        if (_map) munmap(_map, 2 * _page);
    }
    // A copy would let two objects unmap the same pages, each in its own destructor.
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    std::string_view text() const { return _text; }

private:
    // Page size in bytes, as reported by sysconf.
    std::size_t _page;
    char* _map = nullptr;
    std::string_view _text;
};

struct SplitCase {
    const char* name;
    std::string shown;  // what may be read; more text follows it
    // Limits passed to the splitter: how many rows, and how many cells in a row, a paste could
    // write.
    std::size_t maxRows, maxCells;
    std::vector<std::vector<std::string>> rows;
    // These say whether the splitter reports text left past the row limit and a row cut at the
    // cell limit.
    bool moreRows, moreCells;
};

TEST(ClipboardPlacement, PastedTextIsReadOnlyAsFarAsAPasteCanWrite) {
    // For "A\tB\t" with one row of two cells, the tab after B starts a third cell, so moreCells is
    // set. The row limit is reached without reading on, so moreRows is not. In the last case, C is
    // dropped from the first row while D and E are still read.
    const SplitCase cases[] = {
        {"lines past the last row", "A\tB\r\nC\tD\r\n", 2, 5, {{"A", "B"}, {"C", "D"}}, true, false},
        {"a last cell ends at its line break", "A\nB\n", 2, 5, {{"A"}, {"B"}}, true, false},
        {"a line cut at the last cell of the last row", "A\tB\t", 1, 2, {{"A", "B"}}, false, true},
        {"a line cut short above more rows", "A\tB\tC\nD\tE\n", 2, 2, {{"A", "B"}, {"D", "E"}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedText guarded(c.shown);
        ASSERT_FALSE(guarded.text().empty());
        // Only the guarded view is passed. A read past `shown` faults before any expectation runs.
        const auto block = kivo::detail::splitPastedText(guarded.text(), c.maxRows, c.maxCells);
        EXPECT_EQ(block.rows, c.rows);
        EXPECT_EQ(block.moreRows, c.moreRows);
        EXPECT_EQ(block.moreCells, c.moreCells);
    }
}

TEST(ClipboardPlacement, AnEmptySelectionOrAReadOnlyGridTakesNothing) {
    TextGrid g;
    plat::Pasteboard::general().setString("X");
    // With no selection the paste must change nothing. Its log falls outside the capture started
    // later.
    g.grid->setSelection(nullptr);
    g.grid->paste(nullptr);
    g.select({0, 0});
    // The read-only grid refuses both the paste and the cut, logging one line each. The first line
    // names the read-only state.
    g.grid->setIsReadOnly(true);
    plat::testing::LogCapture log;
    g.grid->paste(nullptr);
    g.grid->cut(nullptr);
    EXPECT_EQ(g.picture(), std::vector<std::string>(8, "......"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("read-only"), std::string::npos);
    EXPECT_TRUE(plat::Pasteboard::general().string() == std::string("X")) << "the refused cut copied nothing";
}

// ---- conversion, on the typed scene ----

struct ConversionCase {
    const char* name;
    int column;
    std::string text;
    const char* locale;
    plat::Value stored;  // nil: left unchanged
    // Set when exactly one log line, naming the unchanged cell, is expected.
    bool logged;
};

TEST_F(ClipScene, PastedTextConvertsByTheTargetColumnsTypeAndLocale) {
    // Numbers follow the pinned locale's separators and ignore surrounding blanks, while text
    // keeps them. "12abc" and "soon" are rejected and logged; an empty text into a number is left
    // alone without a log. The long cases set the limit: 510 zeros plus "12" is 512 characters and
    // reads as 12, while one more zero makes 513 and is rejected.
    const ConversionCase cases[] = {
        {"whole number", Amount, "12", "en_US", plat::Value(12.0), false},
        {"decimals", Amount, "12.50", "en_US", plat::Value(12.5), false},
        {"grouping", Amount, " 1,234.5 ", "en_US", plat::Value(1234.5), false},
        {"German grouping", Amount, "1.234,5", "de_DE", plat::Value(1234.5), false},
        {"exponent", Amount, "1e3", "en_US", plat::Value(1000.0), false},
        {"trailing letters", Amount, "12abc", "en_US", {}, true},
        {"empty into a number", Amount, "", "en_US", {}, false},
        {"True", Active, "True", "en_US", plat::Value(true), false},
        {"false in lower case", Active, "false", "en_US", plat::Value(false), false},
        {"a number into a Boolean", Active, "2", "en_US", plat::Value(true), false},
        {"short date", Due, "3/1/24", "en_US", plat::Value(march(0)), false},
        {"a date in a text", Due, "due 2024-03-01", "en_US", plat::Value(march(0)), false},
        {"no date", Due, "soon", "en_US", {}, true},
        {"empty into a string", Note, "", "en_US", plat::Value(""), false},
        {"text keeps its blanks", Note, " x ", "en_US", plat::Value(" x "), false},
        {"512 characters still read as a number", Amount, std::string(510, '0') + "12", "en_US", plat::Value(12.0), false},
        {"513 characters are too long to be one", Amount, std::string(511, '0') + "12", "en_US", {}, true},
        {"too long for a Boolean", Active, std::string(511, '0') + "12", "en_US", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale is pinned before build(), so the scene is made under it. Dates use UTC.
        plat::testing::PinnedLocale pinned(c.locale, "UTC");
        // A fresh, ungrouped scene is built for each case (false, as `c.grouped` is passed in the
        // cut test), so earlier pastes do not carry over.
        build(false);
        // Row 1: a Boolean that is false, so that "2" shows a change.
        const plat::Value old = grid->getCellDataForRow(1, c.column, false);
        plat::Pasteboard::general().setString(c.text);
        select(1, c.column);
        plat::testing::LogCapture log;
        grid->paste(nullptr);
        const plat::Value now = grid->getCellDataForRow(1, c.column, false);
        // A nil `stored` means the cell must still hold what it held before the paste.
        EXPECT_TRUE(now.isEqual(c.stored.isNil() ? old : c.stored)) << now.description();
        ASSERT_EQ(log.lines().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            // The log gives the row first and then the column.
            EXPECT_NE(log.lines()[0].find("1 cells left unchanged, the first (1, "), std::string::npos) << log.lines()[0];
        }
    }
}

TEST_F(ClipScene, TheLogQuotesALongUnconvertedTextCutShortOnACharacter) {
    std::string longText;
    for (int i = 0; i < 100'000; ++i) longText += "\xC3\xB8";  // ø, two bytes each
    struct Case {
        std::string pasted, quoted;
    };
    // The quote keeps at most 80 characters, counted as characters rather than bytes. The 100,000
    // two-byte characters are cut at 160 bytes, which is 80 of them. 80 x's stay whole, while 81
    // are cut to 80. Every cut is followed by a three-byte mark before the closing quote.
    const Case cases[] = {
        {"12abc", "\"12abc\""},
        {longText, "\"" + longText.substr(0, 160) + "\xE2\x80\xA6\""},
        {std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
        {std::string(81, 'x'), "\"" + std::string(80, 'x') + "\xE2\x80\xA6\""},
        {"a\xFF"
         "b",
         "\"a\\xFFb\""},  // the stray byte shown as itself
    };
    // There is no rebuild between cases. None of the texts converts, so each paste leaves row 1's
    // Amount as it was and logs exactly one line.
    for (const auto& c : cases) {
        plat::Pasteboard::general().setString(c.pasted);
        select(1, Amount);
        plat::testing::LogCapture log;
        grid->paste(nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string line = log.lines()[0];
        EXPECT_TRUE(line.ends_with(" with " + c.quoted)) << line.substr(0, 300);
        // The whole line stays bounded however long the pasted text is.
        EXPECT_LT(line.size(), 300u);
    }
}

TEST_F(ClipScene, TheGridsCopyKeepsNumbersAndShowsMappedKeysAndBooleansAsText) {
    // A Boolean into text and Boolean columns; a mapped key into a text column.
    select(0, Active);
    // "True" arriving in the Note column shows that row 0's Boolean is true and is copied as that
    // text.
    grid->copy(nullptr);
    select(1, Note);
    grid->paste(nullptr);
    EXPECT_EQ(items[1]->note, "True");
    select(1, Active);
    grid->paste(nullptr);
    EXPECT_TRUE(items[1]->active);
    select(1, Kind);
    // The mapped Kind of row 1 is copied. A text column receives its shown text "two", and a
    // number column receives its key 2.
    grid->copy(nullptr);
    select(2, Note);
    grid->paste(nullptr);
    EXPECT_EQ(items[2]->note, "two");
    select(3, Kind);
    grid->paste(nullptr);
    EXPECT_EQ(items[3]->kind, 2) << "a number column takes the key";
    select(0, Due);
    grid->copy(nullptr);
    select(2, Due);
    grid->paste(nullptr);
    // A date keeps its value across copy and paste, compared here in seconds.
    EXPECT_EQ(items[2]->due.seconds, march(0).seconds);
    // Another program's text replaces the grid's copy; the grid's copy serves again once the
    // pasteboard is empty.
    plat::Pasteboard::general().setString("ferry");
    select(4, Note);
    grid->paste(nullptr);
    EXPECT_EQ(items[4]->note, "ferry");
    // Emptying the pasteboard makes the grid's last copy, row 0's date, the source again.
    plat::Pasteboard::general().setItems({});
    select(5, Due);
    grid->paste(nullptr);
    EXPECT_EQ(items[5]->due.seconds, march(0).seconds);
}

TEST_F(ClipScene, AMergedTargetConvertsEachCellByItsOwnColumn) {
    // Pasted into row 6's Amount, "21" reaches every cell of the merged block over rows 6–7,
    // number and text alike.
    plat::Pasteboard::general().setString("21");
    select(6, Amount);
    plat::testing::LogCapture log;
    grid->paste(nullptr);
    for (int r : {6, 7}) {
        EXPECT_EQ(items[static_cast<std::size_t>(r)]->amount, 21);
        EXPECT_EQ(items[static_cast<std::size_t>(r)]->note, "21");
    }
    // "x" converts only for text cells. Both number cells keep 21 and are counted in one log line
    // that names the first of them.
    plat::Pasteboard::general().setString("x");
    grid->paste(nullptr);
    EXPECT_EQ(items[6]->note, "x") << "the text cells take it";
    EXPECT_EQ(items[6]->amount, 21) << "the number cells do not";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("2 cells left unchanged, the first (6, 2) with \"x\""), std::string::npos) << log.lines()[0];
}

TEST_F(ClipScene, APasteInvalidatesTheGridOnce) {
    plat::testing::LogCapture log;  // what the test provokes is logged, not printed
    // This cut takes 2 × 4 = 8 cells.
    select(0, 0, 1, 3);
    grid->cut(nullptr);
    // The target is twice the cut's height, so the block repeats to 16 cells.
    select(2, 0, 5, 3);
    // The fixture's counter is returned by reference, so the assignment below resets it.
    int& count = countInvalidations();
    grid->paste(nullptr);
    EXPECT_EQ(count, 1) << "sixteen cells and eight cleared sources";
    // Row 4 starts the second tile, so it holds row 0's city.
    EXPECT_EQ(items[4]->city, "Oslo");
    plat::Pasteboard::general().setString("n");
    count = 0;
    // "n" goes to all 16 cells. Some columns reject it, yet there is still one invalidation.
    grid->paste(nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("cells left unchanged")));
}

// ---- cut ----

struct CutCase {
    const char* name;
    bool grouped;
    GridCellRange cut;
    // Runs after the cut and before the paste, to change what the cut must find.
    std::function<void(ClipScene&, OmbriGrid&)> between;
    GridCellRange target;
    std::vector<std::string> notes;  // the note column afterwards, "" for an emptied cell
};

TEST_F(ClipScene, ACutEmptiesItsSourcesOnceTheyHaveBeenWritten) {
    const auto none = [](ClipScene&, OmbriGrid&) {};
    // Plain case: rows 0–1 of column 3 hold alpha and beta. Pasted at row 3 they replace delta and
    // eps, and their sources empty. Overlapping case at row 1: source row 1 is written with alpha,
    // so only row 0 empties. After the sort, alpha and beta sit at rows 2–3 and are emptied there.
    const CutCase cases[] = {
        {"plain", false, {0, 3, 1, 3}, none, {3, 3}, {"", "", "gamma", "alpha", "beta", "zeta", "13", "13"}},
        {"overlapping: the written cell stays",
         false,
         {0, 3, 1, 3},
         none,
         {1, 3},
         {"", "alpha", "beta", "delta", "eps", "zeta", "13", "13"}},
        {"a sort in between: found by item",
         false,
         {0, 3, 1, 3},
         [](ClipScene&, OmbriGrid& grid) {
             grid.collectionView()->sortDescriptions()->addObject(
                 plat::Value(std::make_shared<KivoSortDescription>("note", true)));
         },
         {5, 3},
         {"13", "13", "", "", "delta", "alpha", "beta", "zeta"}},
        {"a plain copy after it ends it",
         false,
         {0, 3, 1, 3},
         [](ClipScene& s, OmbriGrid& grid) {
             grid.setSelection(std::make_shared<GridCellRange>(0, 3, 1, 3));
             grid.copy(nullptr);
             (void)s;
         },
         {3, 3},
         {"alpha", "beta", "gamma", "alpha", "beta", "zeta", "13", "13"}},
        {"a copy of nothing after it ends it too",
         false,
         {0, 3, 1, 3},
         [](ClipScene&, OmbriGrid& grid) {
             grid.setSelection(nullptr);
             grid.copy(nullptr);
         },
         {3, 3},
         {"alpha", "beta", "gamma", "alpha", "beta", "zeta", "13", "13"}},
        {"tiled: only the first tile empties",
         false,
         {0, 3},
         none,
         {2, 3, 3, 3},
         {"", "beta", "alpha", "alpha", "eps", "zeta", "13", "13"}},
        {"across the group row", true, {3, 3, 5, 3}, none, {0, 3}, {"delta", "eps", "gamma", "", "#", "", "zeta", "13", "13"}},
        {"an item gone in between is skipped",
         false,
         {0, 3, 1, 3},
         [](ClipScene&, OmbriGrid& grid) { grid.collectionView()->removeAt(0); },
         {3, 3},
         {"", "gamma", "delta", "alpha", "beta", "13", "13"}},
        {"a read-only source column keeps its cells",
         false,
         {0, 3, 1, 3},
         [](ClipScene&, OmbriGrid& grid) { grid.columns()->column(3)->setIsReadOnly(true); },
         {3, 0},
         {"alpha", "beta", "gamma", "delta", "eps", "zeta", "13", "13"}},
    };
    // Group case: the cut holds only delta and eps. Pasted at row 0 they fill rows 0–1, and rows 3
    // and 5 empty. Removal case: alpha's item is gone, so only beta's source, now row 0, empties.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is rebuilt for each case, grouped or not.
        build(c.grouped);
        grid->setSelection(c.cut.clone());
        grid->cut(nullptr);
        c.between(*this, *grid);
        grid->setSelection(c.target.clone());
        grid->paste(nullptr);
        std::vector<std::string> now;
        for (int r = 0; r < static_cast<int>(grid->rows()->count()); ++r) {
            const auto row = grid->rows()->row(r);
            // A group row reads as "#"; any other row reads as the note of its item.
            now.push_back(dynamic_cast<GridGroupRow*>(row.get()) ? "#" : row->dataItem().as<ClipItem>()->note);
        }
        EXPECT_EQ(now, c.notes);
        // After the paste, or after the copy made in between, no cut is pending.
        EXPECT_FALSE(Access::copyBeingCut(*grid));
    }
}

TEST_F(ClipScene, ACutValueThatDoesNotConvertKeepsItsSource) {
    plat::testing::LogCapture log;  // what the test provokes is logged, not printed
    // Both notes land once, in rows 0–1 of Amount, where neither converts. Amount keeps 12.5, and
    // the note sources are not emptied.
    select(0, Note, 1, Note);
    grid->cut(nullptr);
    select(0, Amount);
    grid->paste(nullptr);
    EXPECT_EQ(items[0]->note, "alpha");
    EXPECT_EQ(items[0]->amount, 12.5);
    select(2, Amount);
    // A number that converts does empty its number source, which becomes 0.
    grid->cut(nullptr);
    select(3, Amount);
    grid->paste(nullptr);
    EXPECT_EQ(items[3]->amount, 1234.5);
    EXPECT_EQ(items[2]->amount, 0) << "a number source is emptied to 0";
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("cells left unchanged")));
}

TEST(ClipboardCut, FindsItsSourceWithoutMakingARowObjectPerRow) {
    plat::testing::PinnedLocale locale;
    plat::testing::VirtualClock clock;
    auto grid = OmbriGrid::create({0, 0, 320, 568});
    std::vector<std::shared_ptr<ClipItem>> items;
    auto values = std::make_shared<plat::Array>();
    // With 2,000 rows, making a row object for each would far exceed the bound checked below.
    for (int i = 0; i < 2'000; ++i) {
        items.push_back(std::make_shared<ClipItem>("c", false, i, "n" + std::to_string(i), march(0), 1));
        values->push_back(plat::Value(items.back()));
    }
    grid->setItemsSource(values);
    grid->setSelectionMode(GridSelectionModeCellRange);
    const auto note = static_cast<std::int32_t>(grid->columns()->objectForKeyedSubscript("note")->index());
    grid->setSelection(std::make_shared<GridCellRange>(10, note));
    grid->cut(nullptr);
    grid->setSelection(std::make_shared<GridCellRange>(13, note));
    // Calls with 0 bracket the paste. Their difference is taken as the row identities reserved
    // during it, and it must stay under 10.
    const std::uint64_t before = GridRow::reserveIdentities(0);
    grid->paste(nullptr);
    EXPECT_LT(GridRow::reserveIdentities(0) - before, 10u) << "rows made for the paste";
    EXPECT_EQ(items[13]->note, "n10");
    // The cut's source cell in row 10 is emptied by the paste.
    EXPECT_EQ(items[10]->note, "");
}

TEST(ClipboardCut, RowsWithoutItemsEmptyTheCellsWhereTheValuesWereCut) {
    // Their values stay in the panel by index when a row is put in above them.
    TextGrid g;
    g.select(GridCellRange(0, 3, 1, 3));
    g.grid->cut(nullptr);
    // Cell values stay put by index, so row 2 still shows "o23" after the insert, as asserted.
    g.grid->rows()->insertObject(plat::Value(std::make_shared<GridRow>()), 0);
    ASSERT_EQ(g.cell(2, 3), "o23");
    g.select(GridCellRange(5, 3));
    // The cut empties (0, 3) and (1, 3), the indices where its values were taken.
    g.grid->paste(nullptr);
    EXPECT_EQ(g.cell(5, 3), "o03");
    EXPECT_EQ(g.cell(6, 3), "o13");
    EXPECT_EQ(g.cell(0, 3), "");
    EXPECT_EQ(g.cell(1, 3), "");
    EXPECT_EQ(g.cell(2, 3), "o23") << "never cut";
}

}  // namespace
