// Reading what a person pastes into, or types in, one number or date cell of a 100-row grid: a text as
// such a value is written beside a run of 300,000 digits, which is longer than any number or date is
// written and must cost no more than a short text.
// - Grid_PasteIntoCell/date:{0,1}/long:{0,1}: pasting the text into one number (date:0) or date
//   (date:1) cell: a short text ("1234.5", or a date as the cell shows one) or 300,000 digits (long:1).
// - Grid_EditorCommit/date:{0,1}/long:{0,1}: the same texts typed into the cell's editor and
//   committed (opening the editor included).
#include <benchmark/benchmark.h>

#include <string>

#include "OmbriGrid/GridCellRange.h"
#include "OmbriGrid/GridColumn.h"
#include "Platform/ui/pasteboard.h"
#include "Platform/ui/text_field.h"
#include "grid_scene.h"

namespace {

constexpr std::size_t LongDigits = 300'000;

std::int32_t columnBoundTo(const GridScene& scene, const std::string& path) {
    for (std::size_t c = 0; c < scene.grid->columns()->count(); ++c)
        if (scene.grid->columns()->column(static_cast<std::int64_t>(c))->binding().value_or("") == path)
            return static_cast<std::int32_t>(c);
    return -1;
}

struct TypedCell {
    explicit TypedCell(const benchmark::State& state) : dates(state.range(0) != 0), longText(state.range(1) != 0) {
        column = columnBoundTo(scene, dates ? "opened" : "amount");
        row = scene.grid->cells()->getFirstVisibleRow();
    }
    // Two texts of the kind, taken in turn: the editor writes nothing for the text it opened with.
    std::string text(bool second) const {
        if (longText) return std::string(LongDigits, second ? '7' : '8');
        if (!dates) return second ? "1234.25" : "1234.5";
        return scene.grid->columns()->column(column)->getFormattedValue(plat::Value(plat::Date(second ? 1704153600 : 1704240000))).description();
    }

    GridScene scene{100};
    bool dates, longText;
    std::int32_t column = -1, row = 0;
};

void Grid_PasteIntoCell(benchmark::State& state) {
    TypedCell cell(state);
    if (cell.column < 0) state.SkipWithError("no such column");
    cell.scene.grid->setSelectionMode(GridSelectionModeCellRange);
    cell.scene.grid->setSelection(std::make_shared<GridCellRange>(cell.row, cell.column));
    const std::string texts[] = {cell.text(false), cell.text(true)};
    bool second = false;
    for (auto _ : state) {
        plat::Pasteboard::general().setString(texts[second]);
        cell.scene.grid->paste(nullptr);
        second = !second;
    }
}
BENCHMARK(Grid_PasteIntoCell)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"date", "long"})->Unit(benchmark::kMicrosecond);

void Grid_EditorCommit(benchmark::State& state) {
    TypedCell cell(state);
    if (cell.column < 0) state.SkipWithError("no such column");
    const std::string texts[] = {cell.text(false), cell.text(true)};
    bool second = false;
    auto& grid = *cell.scene.grid;
    for (auto _ : state) {
        if (!grid.startEditing(true, cell.row, cell.column)) {
            state.SkipWithError("the edit did not open");
            break;
        }
        plat::RunLoop::main().runUntilIdle();
        const auto field = std::dynamic_pointer_cast<plat::TextField>(grid.activeEditor());
        field->setText(texts[second]);
        grid.textFieldShouldReturn(*field);
        second = !second;
    }
}
BENCHMARK(Grid_EditorCommit)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"date", "long"})->Unit(benchmark::kMicrosecond);

}  // namespace
