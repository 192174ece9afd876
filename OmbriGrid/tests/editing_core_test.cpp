// Opening, reading and closing an edit: which cells refuse it, what each column's editor shows, what a
// commit stores, and the ending events on every way out.

#include <functional>

#include "OmbriGrid/GridCellFactory.h"
#include "OmbriGrid/GridPanel.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/testing/touches.h"
#include "editing_fixture.h"

namespace grid_test {
namespace {

using Edit = EditingScene;

// A delegate whose edit answers the test sets.
struct EditDelegate : OmbriGridDelegate {
    // Each answer stays empty unless a case sets it. When it is empty the delegate gives no answer
    // and the event handlers decide. True refuses that step even though no handler cancelled it.
    // False lets the step go on even when a handler cancelled it.
    std::optional<bool> beginning, prepare, ending;
    // Records the cancel flag of every cellEditEnding call, in call order, so a test can check
    // what the delegate was asked.
    std::vector<bool> endingAskedWith;
    std::optional<bool> beginningEdit(const Grid&, const Panel&, const Range&) override { return beginning; }
    std::optional<bool> prepareCellForEdit(const Grid&, const Panel&, const Range&) override { return prepare; }
    // The flag is recorded before the answer is returned, so a call is counted whatever the answer
    // is.
    std::optional<bool> cellEditEnding(const Grid&, const Panel&, const Range&, bool cancel) override {
        endingAskedWith.push_back(cancel);
        return ending;
    }
};

// A factory that hands out no editor for arrays.
struct ArrayColumnItems {
    // Sets the name column's data type to 6. With that type, opening reaches both the beginning
    // and prepare events and still fails, and ArrayColumnRefusalIsLogged expects the refusal to be
    // logged with the cell's coordinates.
    static void make(OmbriGrid& grid) {
        auto& tags = *grid.columns()->column(NameCol);
        tags.setDataType(6);
    }
};

// Every case must leave no edit behind: open fails, there is no edit range, the grid is not
// updating, there is no active editor, and the editor is hidden and not focused. The events list
// shows how far the opening got before the refusal. An empty list means the refusal came before
// BeginningEdit was raised.
TEST_F(Edit, StartRefusals) {
    // Appends the row and returns count − 1, so the case targets the row it just added. This works
    // only because the rows are pushed after build().
    const auto addRow = [this](std::shared_ptr<GridRow> row) {
        grid->rows()->push(row);
        return static_cast<std::int32_t>(grid->rows()->count() - 1);
    };
    struct Case {
        const char* name;
        std::function<void(EditDelegate&)> arrange;
        // The cell is a function rather than a pair because the case table is made before any
        // build(). Calling it in the loop lets addRow add to the scene that case actually uses.
        std::function<std::pair<std::int32_t, std::int32_t>()> cell;
        std::vector<std::string> events;
    };
    // Builds a callable that returns a fixed position. In these cases row −1 and row 6 lie outside
    // the rows, and column 5 lies outside the columns.
    const auto cell = [](std::int32_t r, std::int32_t c) { return [r, c] { return std::pair{r, c}; }; };
    const std::vector<Case> cases = {
        {"group row", {}, [&] { return std::pair{addRow(std::make_shared<GridGroupRow>()), NameCol}; }, {}},
        {"spacer row", {}, [&] { return std::pair{addRow(std::make_shared<GridEmptyRow>()), NameCol}; }, {}},
        {"detail row", {}, [&] { return std::pair{addRow(std::make_shared<GridDetailRow>()), NameCol}; }, {}},
        {"row below", {}, cell(6, NameCol), {}},
        {"row above", {}, cell(-1, NameCol), {}},
        {"column past", {}, cell(0, 5), {}},
        {"edit start lock", [&](EditDelegate&) { Access::setEditStartLock(*grid, true); }, cell(0, NameCol), {}},
        {"edit timer lock", [&](EditDelegate&) { Access::setEditTimerLock(*grid, true); }, cell(0, NameCol), {}},
        {"read-only grid", [&](EditDelegate&) { grid->setIsReadOnly(true); }, cell(0, NameCol), {}},
        {"read-only column", [&](EditDelegate&) { column(NameCol).setIsReadOnly(true); }, cell(0, NameCol), {}},
        {"read-only row", [&](EditDelegate&) { grid->rows()->row(0)->setIsReadOnly(true); }, cell(0, NameCol), {}},
        {"read-only Boolean row", [&](EditDelegate&) { grid->rows()->row(2)->setIsReadOnly(true); }, cell(2, DoneCol), {}},
        {"type none", [&](EditDelegate&) { column(NameCol).setDataType(0); }, cell(0, NameCol), {}},
        {"array column", [&](EditDelegate&) { ArrayColumnItems::make(*grid); }, cell(0, NameCol), {"beginning", "prepare"}},
        {"BeginningEdit handler cancels",
         [&](EditDelegate&) {
             // A handler that cancels BeginningEdit stops the opening before PrepareCellForEdit is
             // raised, so only "beginning" is recorded.
             grid->ombriGridBeginningEdit()->addHandler(
                 [](const std::shared_ptr<KivoEventContainer>& c) { c->args<KivoCancelEventArgs>()->setCancel(true); }, grid);
         },
         cell(0, NameCol),
         {"beginning"}},
        {"delegate refuses beginning", [](EditDelegate& d) { d.beginning = true; }, cell(0, NameCol), {"beginning"}},
        {"delegate overrides a handler's cancel",
         [&](EditDelegate& d) {
             // The delegate's false overrules the handler's cancel, so the opening reaches
             // prepare. There the delegate's true (set on the next line) refuses it.
             d.beginning = false;
             d.prepare = true;
             grid->ombriGridBeginningEdit()->addHandler(
                 [](const std::shared_ptr<KivoEventContainer>& c) { c->args<KivoCancelEventArgs>()->setCancel(true); }, grid);
         },
         cell(0, NameCol),
         {"beginning", "prepare"}},
        {"PrepareCellForEdit handler cancels",
         [&](EditDelegate&) {
             // A cancel at PrepareCellForEdit refuses the edit after both events have been raised.
             grid->ombriGridPrepareCellForEdit()->addHandler(
                 [](const std::shared_ptr<KivoEventContainer>& c) { c->args<KivoCancelEventArgs>()->setCancel(true); }, grid);
         },
         cell(0, NameCol),
         {"beginning", "prepare"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding for each case discards the previous case's locks, read-only flags, handlers
        // and rows, so no setting carries into the next case.
        build();
        auto d = std::make_shared<EditDelegate>();
        grid->setDelegate(d);
        // Cases with nothing to arrange hold an empty function, so it must be checked before it is
        // called.
        if (c.arrange) c.arrange(*d);
        // Resolved only now, after build() and after arrange, so that rows added by addRow belong
        // to this scene.
        const auto [row, col] = c.cell();
        EXPECT_FALSE(open(row, col));
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(grid->editRange());
        EXPECT_FALSE(grid->isUpdating());
        EXPECT_FALSE(grid->activeEditor());
        EXPECT_TRUE(editor()->isHidden());
        EXPECT_FALSE(editor()->isFirstResponder());
    }
}

// The log's last line names the refused cell as "(row, column)". Here that is row 1 of the name
// column, which the expected text shows as column 0.
TEST_F(Edit, ArrayColumnRefusalIsLogged) {
    ArrayColumnItems::make(*grid);
    EXPECT_FALSE(open(1, NameCol));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("(1, 0)"), std::string::npos) << log.lines().back();
}

// Each case pins a locale and the UTC time zone before build(), so the numbers and dates shown in
// the editor are formatted for that locale. An example is "1234,5" under de_DE.
TEST_F(Edit, EditorKinds) {
    struct Case {
        const char* name;
        const char* locale;
        std::int32_t row, col;
        std::int64_t inputType;
        std::string text;
        plat::KeyboardType keyboard;
        plat::TextAlignment alignment;
        plat::TextFieldViewMode clear;
        bool inset;  // x + 4, w − 6
        bool picker;
    };
    using K = plat::KeyboardType;
    using A = plat::TextAlignment;
    using M = plat::TextFieldViewMode;
    const std::vector<Case> cases = {
        {"string", "en_US", 0, NameCol, 0, "Alpha", K::ASCIICapable, A::Natural, M::WhileEditing, true, false},
        {"string with inputType", "en_US", 0, NameCol, 7, "Alpha", K::EmailAddress, A::Natural, M::WhileEditing, true, false},
        {"number en_US", "en_US", 1, AmountCol, 0, "1234.5", K::NumbersAndPunctuation, A::Right, M::WhileEditing, false, false},
        {"number de_DE", "de_DE", 1, AmountCol, 0, "1234,5", K::NumbersAndPunctuation, A::Right, M::WhileEditing, false, false},
        {"number, negative", "en_US", 4, AmountCol, 0, "-7", K::NumbersAndPunctuation, A::Right, M::WhileEditing, false, false},
        {"date", "en_US", 0, DueCol, 0, "3/1/26", K::NumbersAndPunctuation, A::Natural, M::WhileEditing, true, false},
        {"data map", "en_US", 1, StatusCol, 0, "Doing", K::ASCIICapable, A::Natural, M::Never, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::testing::PinnedLocale pinned(c.locale, "UTC");
        build();
        // An input type of 0 keeps the column's default keyboard. In the string case, 7 turns the
        // keyboard to EmailAddress.
        column(c.col).setInputType(c.inputType);
        // The rect is taken before opening because opening may scroll a cell into view. The editor
        // frame is therefore checked against the rect after opening, and the scroll position is
        // checked only when the cell did not move.
        const plat::Rect cellRect = grid->getCellRectForRow(c.row, c.col);
        ASSERT_TRUE(open(c.row, c.col));
        const plat::Rect cellNow = grid->getCellRectForRow(c.row, c.col);
        const auto& e = *editor();
        EXPECT_EQ(grid->activeEditor(), editor());
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.keyboardType(), c.keyboard);
        EXPECT_EQ(e.textAlignment(), c.alignment);
        EXPECT_EQ(e.clearButtonMode(), c.clear);
        EXPECT_EQ(e.autocorrectionType(), plat::TextAutocorrectionType::No);
        EXPECT_EQ(e.inputView() != nullptr, c.picker);
        EXPECT_EQ(e.inputAccessoryView() != nullptr, c.picker);
        const double dx = c.inset ? 4 : 0, dw = c.inset ? -6 : 0;
        // The editor is always 2 points below the cell's top and 4 points shorter than the cell.
        // Inset kinds also move in horizontally: a cell at x 100 that is 120 wide gets an editor
        // at x 104 that is 114 wide.
        EXPECT_EQ(e.frame(), plat::Rect(cellNow.x() + dx, cellNow.y() + 2, cellNow.width() + dw, cellNow.height() - 4));
        if (cellRect == cellNow) {
            EXPECT_EQ(grid->scrollPosition(), (plat::Point{0, 0}));
        }
        EXPECT_FALSE(e.isHidden());
        EXPECT_EQ(e.superview().get(), grid.get());
        EXPECT_TRUE(e.isFirstResponder());
        // Selected whole, so that typing replaces it.
        EXPECT_EQ(e.selectedRange().length, plat::utf16Length(c.text));
        EXPECT_TRUE(grid->isUpdating());
        ASSERT_TRUE(grid->editRange());
        EXPECT_TRUE(grid->editRange()->isEqual(GridCellRange(c.row, c.col)));
        EXPECT_EQ(events, (std::vector<std::string>{"beginning", "prepare"}));
        // Cancels the open edit so that it is closed before the next case rebuilds.
        grid->finishEditing(true);
    }
}

// StatusCol lies past the right edge, so opening it must move originX right until the cell's right
// edge fits within the client width.
TEST_F(Edit, StartScrollsAColumnOffTheRightIntoView) {
    ASSERT_TRUE(open(0, StatusCol));
    const plat::Rect r = grid->getCellRectForRow(0, StatusCol);
    EXPECT_GT(grid->originX(), 0);
    EXPECT_LE(r.maxX(), grid->clientRect().width());
}

// Each case opens a cell, types, commits with Return, and then checks the stored value, the four
// events and the log. A text that does not convert leaves the old value and logs exactly one line
// naming the cell and the text.
TEST_F(Edit, Commits) {
    struct Case {
        const char* name;
        const char* locale;
        std::int32_t row, col;
        std::string typed;
        std::function<void(const Edit&)> check;
        const char* logged;  // a piece of the log line, or nothing logged
    };
    const std::vector<Case> cases = {
        {"whole number", "en_US", 0, AmountCol, "12", [](const Edit& t) { EXPECT_EQ(t.task(0)->amount, 12); }, nullptr},
        {"grouped", "en_US", 0, AmountCol, "1,234.5", [](const Edit& t) { EXPECT_EQ(t.task(0)->amount, 1234.5); }, nullptr},
        {"not a number", "en_US", 0, AmountCol, "12abc", [](const Edit& t) { EXPECT_EQ(t.task(0)->amount, 12.5); },
         "cell (0, 1) keeps its value: \"12abc\""},
        {"de_DE decimal", "de_DE", 0, AmountCol, "1234,5", [](const Edit& t) { EXPECT_EQ(t.task(0)->amount, 1234.5); }, nullptr},
        {"short date keeps its time", "en_US", 0, DueCol, "3/2/26",
         [](const Edit& t) { EXPECT_EQ(t.task(0)->due.seconds, March1At1530 + Day); }, nullptr},
        {"not a date", "en_US", 0, DueCol, "March", [](const Edit& t) { EXPECT_EQ(t.task(0)->due.seconds, March1At1530); },
         "cell (0, 2) keeps its value: \"March\""},
        {"unchanged number", "en_US", 3, AmountCol, "0.25", [](const Edit& t) { EXPECT_EQ(t.task(3)->amount, 0.25); }, nullptr},
        {"text", "en_US", 0, NameCol, "Omega", [](const Edit& t) { EXPECT_EQ(t.task(0)->name, "Omega"); }, nullptr},
        {"display text to key", "en_US", 0, StatusCol, "Done", [](const Edit& t) { EXPECT_EQ(t.task(0)->status, 3); }, nullptr},
        {"unknown display text", "en_US", 0, StatusCol, "Closed", [](const Edit& t) { EXPECT_EQ(t.task(0)->status, 1); },
         "cell (0, 4) keeps its value: \"Closed\""},
        {"merged string and number", "en_US", 5, NameCol, "13",
         [](const Edit& t) {
             // Row 5's name and amount cells are merged, so one typed text is written to both
             // cells, each converted for its own column: "13" becomes the name "13" and the amount
             // 13.
             EXPECT_EQ(t.task(5)->name, "13");
             EXPECT_EQ(t.task(5)->amount, 13);
         },
         nullptr},
        {"merged, converting in one column only", "en_US", 5, AmountCol, "x13",
         [](const Edit& t) {
             // In the merged case "x13" is stored as the name. It does not read as a number, so
             // the amount keeps 7 and only cell (5, 1) is logged.
             EXPECT_EQ(t.task(5)->name, "x13");
             EXPECT_EQ(t.task(5)->amount, 7);
         },
         "cell (5, 1) keeps its value: \"x13\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::testing::PinnedLocale pinned(c.locale, "UTC");
        build();
        ASSERT_TRUE(open(c.row, c.col));
        // The text is typed only when it differs from what the editor shows. In "unchanged number"
        // the shown "0.25" is committed as it stands.
        if (c.typed != editor()->text()) type(c.typed);
        // Clears the log after opening, so only lines written by the commit are checked.
        log.clear();
        EXPECT_TRUE(grid->textFieldShouldReturn(*editor()));
        c.check(*this);
        EXPECT_EQ(events, (std::vector<std::string>{"beginning", "prepare", "ending", "ended"}));
        const auto lines = log.lines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
        EXPECT_FALSE(grid->activeEditor());
        EXPECT_FALSE(grid->editRange());
        EXPECT_FALSE(grid->isUpdating());
        EXPECT_TRUE(editor()->isHidden());
        EXPECT_FALSE(editor()->superview());
    }
}

// Opening the amount cell of row 5 edits the whole merged range, running from NameCol to
// AmountCol.
TEST_F(Edit, MergedRangeIsEditedWhole) {
    ASSERT_TRUE(open(5, AmountCol));
    ASSERT_TRUE(grid->editRange());
    EXPECT_TRUE(grid->editRange()->isEqual(GridCellRange(5, NameCol, 5, AmountCol)));
}

TEST_F(Edit, UnchangedTextWritesNothingEvenWhenItDoesNotReadBack) {
    // The cell shows a formatted form that no longer reads as the value: left alone it must stay.
    task(0)->amount = 0.1 + 0.2;
    // Invalidates the grid so that the changed amount is read again before the editor takes its
    // text.
    grid->invalidate();
    ASSERT_TRUE(open(0, AmountCol));
    EXPECT_EQ(editor()->text(), "0.30000000000000004");
    EXPECT_TRUE(grid->textFieldShouldReturn(*editor()));
    // The commit wrote nothing because the text was never changed, so the exact double survives.
    // Reading "0.30000000000000004" back could still differ from 0.1 + 0.2.
    EXPECT_EQ(task(0)->amount, 0.1 + 0.2);
}

// A cancel through finishEditing(true) drops the typed "Omega" and still raises both "ending" and
// "ended".
TEST_F(Edit, CancelStillRaisesEnded) {
    ASSERT_TRUE(open(0, NameCol));
    type("Omega");
    EXPECT_TRUE(grid->finishEditing(true));
    EXPECT_EQ(task(0)->name, "Alpha");
    EXPECT_EQ(events, (std::vector<std::string>{"beginning", "prepare", "ending", "ended"}));
    EXPECT_FALSE(grid->activeEditor());
    EXPECT_FALSE(editor()->isFirstResponder());
}

TEST_F(Edit, EndingCancelKeepsTheCells) {
    // By a handler, and by the delegate, which is asked with the flag the edit ended with.
    ASSERT_TRUE(open(0, NameCol));
    type("Omega");
    // A handler that cancels CellEditEnding keeps the old name even though the edit was closed by
    // Return, which commits otherwise.
    grid->ombriGridCellEditEnding()->addHandler(
        [](const std::shared_ptr<KivoEventContainer>& c) { c->args<KivoCancelEventArgs>()->setCancel(true); }, grid);
    EXPECT_TRUE(grid->textFieldShouldReturn(*editor()));
    EXPECT_EQ(task(0)->name, "Alpha");
    EXPECT_EQ(events.back(), "ended");
    EXPECT_FALSE(grid->activeEditor());

    // The second half rebuilds the scene so that the handler above no longer applies. Only the
    // delegate's true answer refuses the commit.
    build();
    auto d = std::make_shared<EditDelegate>();
    d->ending = true;
    grid->setDelegate(d);
    ASSERT_TRUE(open(0, NameCol));
    type("Omega");
    grid->finishEditing(false);
    EXPECT_EQ(task(0)->name, "Alpha");
    // The delegate was asked once, with false, which is the flag finishEditing was called with.
    EXPECT_EQ(d->endingAskedWith, std::vector<bool>{false});
    EXPECT_EQ(events.back(), "ended");
}

// Here the delegate's false answer overrules a cancel: the edit closed with cancel true, and the
// typed text is still stored.
TEST_F(Edit, DelegateCanCommitACancelledEdit) {
    auto d = std::make_shared<EditDelegate>();
    d->ending = false;
    grid->setDelegate(d);
    ASSERT_TRUE(open(0, NameCol));
    type("Omega");
    grid->finishEditing(true);
    EXPECT_EQ(task(0)->name, "Omega");
    EXPECT_EQ(d->endingAskedWith, std::vector<bool>{true});
}

// A Boolean cell with no value is not opened in an editor. One startEditing call toggles it to
// true and raises all four events before the call returns.
TEST_F(Edit, BooleanWithNoValueBecomesYesInOneCall) {
    const std::size_t subviews = grid->subviews().size();
    EXPECT_TRUE(grid->startEditing(true, 2, DoneCol));
    // Within the call: no run of the loop in between.
    EXPECT_EQ(events, (std::vector<std::string>{"beginning", "prepare", "ending", "ended"}));
    EXPECT_TRUE(task(2)->done.isBool());
    EXPECT_TRUE(task(2)->done.asBool());
    EXPECT_FALSE(grid->activeEditor());
    EXPECT_FALSE(grid->isUpdating());
    settle();
    EXPECT_TRUE(editor()->isHidden());
    EXPECT_FALSE(editor()->isFirstResponder());
    // Once the loop has run, the grid has no more subviews than before, so the toggle left no
    // editor in the grid.
    EXPECT_LE(grid->subviews().size(), subviews);

    // A second call on the same cell, which now holds true, toggles it back to false.
    EXPECT_TRUE(grid->startEditing(true, 2, DoneCol));
    EXPECT_FALSE(task(2)->done.asBool());
}

// While an edit is open, a second open fails and leaves the first edit's range. No further events
// are raised.
TEST_F(Edit, NoSecondEditWhileOneIsOpen) {
    ASSERT_TRUE(open(0, NameCol));
    EXPECT_FALSE(open(1, NameCol));
    ASSERT_TRUE(grid->editRange());
    EXPECT_TRUE(grid->editRange()->isEqual(GridCellRange(0, NameCol)));
    EXPECT_EQ(events, (std::vector<std::string>{"beginning", "prepare"}));
}

// The value is read from the editor's current text as the column's type: "42.5" gives 42.5 and
// "many" gives nil. Once the edit is closed the value is nil.
TEST_F(Edit, ActiveEditorValueFollowsTheText) {
    ASSERT_TRUE(open(0, AmountCol));
    type("42.5");
    EXPECT_EQ(grid->getActiveEditorValue().asDouble(), 42.5);
    type("many");
    EXPECT_TRUE(grid->getActiveEditorValue().isNil());
    grid->finishEditing(true);
    EXPECT_TRUE(grid->getActiveEditorValue().isNil());
}

// A factory editor: its frame keeps the cell's width, and it is shown but not focused.
struct LabelFactory : GridCellFactory {
    // Keeps the view it created so the test can compare it with the grid's active editor.
    std::shared_ptr<plat::View> made;
    // Returns a new view on each call, whatever the panel and range are.
    std::shared_ptr<plat::View> createCellEditor(const std::shared_ptr<GridPanel>&, const std::shared_ptr<GridCellRange>&) override {
        made = plat::View::create();
        return made;
    }
};

// The factory's view is placed 2 points down and 4 points shorter, with the cell's own x and
// width. It reads as nil. A commit stores nothing from it and removes it from the grid.
TEST_F(Edit, FactoryEditorIsShownUnfocusedAndWritesNothingOfItsOwn) {
    auto factory = std::make_shared<LabelFactory>();
    grid->setCellFactory(factory);
    const plat::Rect cell = grid->getCellRectForRow(0, NameCol);
    ASSERT_TRUE(open(0, NameCol));
    ASSERT_EQ(grid->activeEditor(), factory->made);
    EXPECT_EQ(factory->made->frame(), plat::Rect(cell.x(), cell.y() + 2, cell.width(), cell.height() - 4));
    EXPECT_EQ(factory->made->superview().get(), grid.get());
    EXPECT_TRUE(grid->getActiveEditorValue().isNil());
    grid->finishEditing(false);
    EXPECT_EQ(task(0)->name, "Alpha");
    EXPECT_FALSE(factory->made->superview());
}

// The intrinsic size adds the row headers' width to the cells' width, and the column headers'
// height to the cells' height.
TEST_F(Edit, IntrinsicContentSizeIsCellsAndHeaders) {
    const plat::Size s = grid->intrinsicContentSize();
    EXPECT_EQ(s.width, grid->cells()->width() + grid->rowHeaders()->width());
    EXPECT_EQ(s.height, grid->cells()->height() + grid->columnHeaders()->height());
}

// Collapsing groups first commits the open edit, so the typed name is stored and no editor
// remains.
TEST_F(Edit, CollapsingGroupsCommitsFirst) {
    ASSERT_TRUE(open(0, NameCol));
    type("Omega");
    grid->collapseGroupsToLevel(0);
    EXPECT_EQ(task(0)->name, "Omega");
    EXPECT_FALSE(grid->activeEditor());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Text sent through the window goes to the focused editor. The newline commits the edit as Return
// does.
TEST_F(Edit, TypingAndReturnInTheEditorCommit) {
    ASSERT_TRUE(open(1, NameCol));
    // The opening selection is replaced by what is typed.
    EXPECT_TRUE(window->insertText("Kappa"));
    EXPECT_TRUE(window->insertText("\n"));
    EXPECT_EQ(task(1)->name, "Kappa");
    EXPECT_FALSE(grid->activeEditor());
    EXPECT_FALSE(editor()->isFirstResponder());
}

TEST_F(Edit, PanningDoesNotScrollWhileAnEditIsOpen) {
    // The columns are wider than the window, so a drag to the left scrolls them, unless an edit is open.
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        build();
        if (editing) {
            ASSERT_TRUE(open(0, NameCol));
        }
        // Drags 200 points to the left across the cells. Without an edit this moves originX right.
        plat::testing::Touches(window).drag({280, 120}, {80, 120});
        settle();
        if (editing) {
            EXPECT_EQ(grid->originX(), 0);
            EXPECT_TRUE(grid->activeEditor());
        } else {
            EXPECT_GT(grid->originX(), 0);
        }
        // Closes any open edit before the next pass rebuilds.
        grid->finishEditing(true);
    }
}

}  // namespace
}  // namespace grid_test
