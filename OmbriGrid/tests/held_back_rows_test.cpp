// The grid's reads of many rows of a view that holds refreshes back while the application replaces
// records in the source unannounced: copy, paste, a frame and a grouped binding each read every row
// as the view's header says (a row reads its record wherever it stands now in the source, nil while
// the record is out) and look for the rows' records in one pass over the source at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "KivoCore/KivoAggregate.h"
#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoCollectionViewGroup.h"
#include "KivoCore/KivoPropertyGroupDescription.h"
#include "KivoCore/KivoSortDescription.h"
#include "KivoCore/testing/source_passes.h"
#include "OmbriGrid/GridCellRange.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/reflect.h"
#include "Platform/graphics/recording_context.h"
#include "Platform/testing/pinned_locale.h"
#include "Platform/testing/virtual_clock.h"
#include "Platform/ui/pasteboard.h"
#include "Platform/ui/window.h"

namespace {

using kivo::testing::SourcePasses;

class Entry : public plat::Object {
public:
    PLAT_CLASS()
    Entry() = default;
    explicit Entry(long id) : id(id), name("n" + std::to_string(id)), code("c" + std::to_string(id)), band(id / 20) {}
    long id = 0;
    std::string name;
    std::string code;
    long band = 0;
};

PLAT_DEFINE_CLASS(Entry, plat::Object, plat::property("id", &Entry::id), plat::property("name", &Entry::name),
                  plat::property("code", &Entry::code), plat::property("band", &Entry::band))

enum class Shape { Flat, Sorted, Grouped, Filtered };
const char* nameOf(Shape s) {
    switch (s) {
        case Shape::Flat:
            return "flat";
        case Shape::Sorted:
            return "sorted";
        case Shape::Grouped:
            return "sorted and grouped";
        case Shape::Filtered:
            return "filtered";
    }
    return "?";
}

// A view over `rows` entries in the given shape, and what its rows showed before a held-back batch
// replaced some of the source's entries: the expected read of each row afterwards.
class HeldBackView {
public:
    HeldBackView(Shape shape, int rows, std::mt19937& random) : _shape(shape) {
        for (long id = 0; id < rows; ++id) _source->push_back(plat::Value(std::make_shared<Entry>(id)));
        std::shuffle(_source->begin(), _source->end(), random);
        view = KivoCollectionView::create(_source);
        if (shape == Shape::Sorted || shape == Shape::Grouped)
            view->sortDescriptions()->addObject(plat::Value(std::make_shared<KivoSortDescription>("id", false)));
        if (shape == Shape::Grouped)
            view->groupDescriptions()->addObject(plat::Value(std::make_shared<KivoPropertyGroupDescription>("band")));
        if (shape == Shape::Filtered) view->setFilter([](const plat::Value& v) { return v.as<Entry>()->id % 3 != 0; });
        view->forEachItem([&](std::int32_t, const plat::Value& item) { _shown.push_back(item); });
        for (const auto& group : view->groups()) _groups.push_back(*group->items());
    }

    // Holds refreshes back, then replaces `out` entries of the source by new records and swaps a few
    // others (records that move stay in), telling the view nothing.
    void replace(std::size_t out, std::mt19937& random) {
        view->beginUpdate();
        std::vector<std::size_t> places(_source->size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
        std::shuffle(places.begin(), places.end(), random);
        out = std::min(out, places.size());
        for (std::size_t k = 0; k < out; ++k) {
            const auto gone = (*_source)[places[k]].as<Entry>();
            _gone.push_back(gone);
            (*_source)[places[k]] = plat::Value(std::make_shared<Entry>(100000 + static_cast<long>(k)));
        }
        for (std::size_t k = out; k + 1 < places.size() && k < out + 6; k += 2)
            std::swap((*_source)[places[k]], (*_source)[places[k + 1]]);
        for (const auto& v : *_source) _in.insert(v.asObject().get());
    }

    // What row `r` reads now by the header's rule.
    std::shared_ptr<Entry> expected(std::size_t r) const { return expectedOf(_shown[r]); }
    std::shared_ptr<Entry> expectedOf(const plat::Value& shown) const {
        const auto entry = shown.as<Entry>();
        return entry && _in.count(entry.get()) ? entry : nullptr;
    }
    std::size_t rows() const { return _shown.size(); }
    const std::vector<plat::Array>& groups() const { return _groups; }
    const std::vector<std::shared_ptr<Entry>>& gone() const { return _gone; }
    std::string label() const { return std::string(nameOf(_shape)) + ", " + std::to_string(_source->size()) + " entries"; }

    std::shared_ptr<KivoCollectionView> view;

private:
    Shape _shape;
    plat::ArrayPtr _source = std::make_shared<plat::Array>();
    std::vector<plat::Value> _shown;
    std::vector<plat::Array> _groups;
    std::vector<std::shared_ptr<Entry>> _gone;
    std::unordered_set<const plat::Object*> _in;
};

class HeldBackRows : public ::testing::Test {
protected:
    // A grid of two text columns (name, code) and a summed id, over `view`, drawn once.
    std::shared_ptr<OmbriGrid> gridOver(const std::shared_ptr<KivoCollectionView>& view) {
        if (grid) grid->removeFromSuperview();
        grid = OmbriGrid::create({0, 0, 320, 568});
        window->addSubview(grid);
        grid->setAutoGenerateColumns(false);
        for (const char* path : {"name", "code", "id"}) {
            auto column = std::make_shared<GridColumn>();
            column->setBinding(std::string(path));
            column->setDataType(std::string(path) == "id" ? 3 : 2);
            if (std::string(path) == "id") column->setAggregate(KivoAggregateSum);
            grid->columns()->push(column);
        }
        grid->setSelectionMode(GridSelectionModeCellRange);
        grid->setCollectionView(view);
        return grid;
    }
    void draw() {
        plat::RecordingContext rec;
        window->display(rec);
    }
    // The copied text of the first two columns of every row, as the rows' records say it must be.
    static std::string expectedCopy(const HeldBackView& scene) {
        std::string text;
        for (std::size_t r = 0; r < scene.rows(); ++r) {
            const auto entry = scene.expected(r);
            text += entry ? entry->name + "\t" + entry->code : std::string("\t");
            text += r + 1 < scene.rows() ? "\n" : "";
        }
        return text;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        // The copy ends its lines as spreadsheets do (\r\n).
        for (std::string line; std::getline(in, line);) out.push_back(line.substr(0, line.find('\r')));
        return out;
    }
    // Copies the first two columns of every row: at most one pass, every line its row's record.
    void copyEveryRow(const HeldBackView& scene, const std::string& label) {
        grid->setSelection(std::make_shared<GridCellRange>(0, 0, static_cast<int>(scene.rows()) - 1, 1));
        const auto passes = SourcePasses::during([&] { grid->copy(nullptr); });
        EXPECT_LE(passes, 1u) << label;
        const auto copied = plat::Pasteboard::general().stringView();
        ASSERT_TRUE(copied) << label;
        const auto got = lines(std::string(*copied)), want = lines(expectedCopy(scene));
        ASSERT_EQ(got.size(), want.size()) << label;
        for (std::size_t r = 0; r < got.size(); ++r) EXPECT_EQ(got[r], want[r]) << label << ", row " << r;
    }

    plat::testing::PinnedLocale locale{"en_US", "UTC"};
    plat::testing::VirtualClock clock;
    std::shared_ptr<plat::Window> window = plat::Window::create({0, 0, 320, 568});
    std::shared_ptr<OmbriGrid> grid;
};

TEST_F(HeldBackRows, EveryTenthEntryReplacedCopiesEveryRowInOnePass) {
    std::mt19937 random(7);
    HeldBackView scene(Shape::Flat, 400, random);
    gridOver(scene.view);
    draw();
    scene.replace(40, random);
    copyEveryRow(scene, "every tenth entry replaced");
}

// Generated batches: one record out, a tenth, all of them; flat, sorted, filtered. A frame, a copy of
// every row and a paste over every row each make one pass at most and read each row's record.
TEST_F(HeldBackRows, AFrameACopyAndAPasteReadEachRowsRecordInOnePass) {
    for (unsigned seed = 0; seed < 18; ++seed) {
        std::mt19937 random(seed);
        const Shape shape = std::array{Shape::Flat, Shape::Sorted, Shape::Filtered}[seed % 3];
        const int entries = 60 + static_cast<int>(random() % 140);
        HeldBackView scene(shape, entries, random);
        const std::size_t out = std::array<std::size_t, 3>{1, static_cast<std::size_t>(entries) / 10,
                                                           static_cast<std::size_t>(entries)}[(seed / 3) % 3];
        const std::string label = scene.label() + ", " + std::to_string(out) + " replaced, seed " + std::to_string(seed);
        gridOver(scene.view);
        draw();
        // Scrolled to a place the batch reaches, so that the frame reads rows whose records left.
        grid->scrollRowIntoView(static_cast<std::int32_t>(scene.rows() / 2));
        scene.replace(out, random);
        EXPECT_LE(SourcePasses::during([&] { draw(); }), 1u) << label << ": a frame";
        copyEveryRow(scene, label);

        std::string pasted;
        for (std::size_t r = 0; r < scene.rows(); ++r) pasted += "p" + std::to_string(r) + (r + 1 < scene.rows() ? "\n" : "");
        plat::Pasteboard::general().setString(pasted);
        grid->setSelection(std::make_shared<GridCellRange>(0, 0, static_cast<int>(scene.rows()) - 1, 0));
        EXPECT_LE(SourcePasses::during([&] { grid->paste(nullptr); }), 1u) << label << ": a paste";
        for (std::size_t r = 0; r < scene.rows(); ++r) {
            if (const auto entry = scene.expected(r)) {
                EXPECT_EQ(entry->name, "p" + std::to_string(r)) << label << ", row " << r;
            }
        }
        for (const auto& gone : scene.gone())
            EXPECT_EQ(gone->name, "n" + std::to_string(gone->id)) << label << ": a record out of the source is never written";
    }
}

// A grid bound to a held-back view after the batch, in every shape, with or without the view's list
// made before the batch: the binding reads every row (a grouped view's groups' items and their places
// among them) in one pass at most, each data row its record or nil; its first frame, group rows and
// their sums included, makes one more at most, and letting go of the grid and the view one more.
TEST_F(HeldBackRows, ABindingItsFrameAndItsEndReadEachRecordInOnePass) {
    for (unsigned seed = 0; seed < 24; ++seed) {
        std::mt19937 random(100 + seed);
        const Shape shape = std::array{Shape::Grouped, Shape::Flat, Shape::Sorted, Shape::Filtered}[seed % 4];
        const int entries = 60 + static_cast<int>(random() % 200);
        HeldBackView scene(shape, entries, random);
        const std::size_t out = std::array<std::size_t, 3>{1, static_cast<std::size_t>(entries) / 10,
                                                           static_cast<std::size_t>(entries)}[(seed / 4) % 3];
        const bool listMade = seed / 12 == 1;
        if (listMade) (void)scene.view->items();
        const std::string label = scene.label() + ", " + std::to_string(out) + " replaced, seed " + std::to_string(seed) +
                                  (listMade ? ", its list made before" : "");
        scene.replace(out, random);
        EXPECT_LE(SourcePasses::during([&] { gridOver(scene.view); }), 1u) << label << ": the binding";
        EXPECT_LE(SourcePasses::during([&] { draw(); }), 1u) << label << ": the first frame";

        const auto& rows = *grid->rows();
        std::size_t r = 0;
        auto dataRow = [&](const plat::Value& shown) {
            ASSERT_LT(r, rows.count()) << label;
            EXPECT_EQ(rows.row(static_cast<std::int64_t>(r))->dataItem().as<Entry>(), scene.expectedOf(shown))
                << label << ", row " << r;
            ++r;
        };
        if (shape == Shape::Grouped) {
            for (const auto& members : scene.groups()) {
                ASSERT_LT(r, rows.count()) << label;
                EXPECT_TRUE(std::dynamic_pointer_cast<GridGroupRow>(rows.row(static_cast<std::int64_t>(r++)))) << label;
                for (const auto& member : members) dataRow(member);
            }
        } else {
            for (std::size_t k = 0; k < scene.rows(); ++k)
                EXPECT_EQ(rows.row(static_cast<std::int64_t>(r++))->dataItem().as<Entry>(), scene.expected(k))
                    << label << ", row " << k;
        }
        EXPECT_EQ(r, rows.count()) << label;
        EXPECT_LE(SourcePasses::during([&] {
                      // The grid last: the view goes while the grid's group rows still hold its groups.
                      scene.view.reset();
                      grid->removeFromSuperview();
                      grid.reset();
                  }),
                  1u)
            << label << ": letting go of the grid and the view";
    }
}

}  // namespace
