// The grid's whole job over plain model objects, against the floor of the drawing stack under it.
// N rows (1,000 / 100,000 / 1,000,000) × 10 columns: three texts, four numbers shown "1,234.50"
// (en_US, right-aligned), two dates shown M/d/yy and a Boolean drawn as a check box; rows of 28 px in a
// 1024 × 768 grid at scale 1, DejaVu Sans 12 px, row headers 64 px wide numbering the rows, column
// headers and grid lines, no selection; the values repeat every 1,000 rows.
// - Whole_Setup/N: from the built items to the end of the first frame (view made, set, columns
//   made, one pass). Counters: bytes_per_row the grid and the view hold beyond the items, and
//   view_bytes_per_row, the view's share of it as made (a list of the view's items made by the binding
//   counts in the grid's share), and row_values_held, the entries of the row list held as values
//   rather than as a counting run (the blocks of the rows drawn).
// - Whole_JumpFrame/N: the frame after a jump from the top to the middle row.
// - Whole_PageDownFrame/N: the frame after a page down (each iteration one of 20 in a row, the 20
//   drawn twice before).
// - Whole_SortFrame/N: sorting by Amount (flipping its direction) plus the next frame.
// - Floor_Frame/N: the same visible frame drawn by a plain loop on Cairo and Pango that formats every
//   value with the same formatters and lays each text out with one reused layout.
// - Floor_Setup/N: every item's reference read into a vector, plus one floor frame.
// First visits, each in a fresh process (first_visit.h), the grid's against the floor's:
// - Whole_FirstFrame/N, Floor_FirstFrame/N: the first frame after binding (5 processes each).
// - Whole_FirstSetup/N: Whole_Setup's span in a fresh process, the items just built; "build_ms" is the
//   building of the items (N model objects) before it.
// - Records_FirstCopy/N: in the same fresh state, each item's object address copied into a new array of
//   the kind the view keeps its records in: the least that keeping every row's record costs a set-up.
// - Whole_FirstJumpFrame/N, Floor_FirstJumpFrame/N: 20 jumps, each to rows never drawn before.
// - Whole_FirstPageDownFrame/N, Floor_FirstPageDownFrame/N: 20 page-downs through rows never drawn before,
//   each scrolling by the height of the cells (740 points), so the top row is cut as the scrolling cuts it.
// Every N visits the same texts (rows 100 on, modulo 1,000) with new row numbers. All at scale 1.
// Goals: the warm frames within the floor frame; setup at 1,000,000 within 4 × Floor_Setup; the first
// frame and the first jump at 1,000,000 within 1.3 × the same at 1,000; first-visit jumps and
// page-downs within 1.5 × the floor's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KivoCore/KivoCollectionView.h"
#include "KivoCore/KivoNumberFormatter.h"
#include "KivoCore/KivoSortDescription.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/foundation/date.h"
#include "Platform/foundation/locale/date_formatter.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/foundation/locale/timezone.h"
#include "Platform/foundation/reflect.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "Platform/runtime/clock.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/ui/screen.h"
#include "Platform/ui/window.h"
#include "collection/HugePageAllocator.h"
#include "first_visit.h"
#include "grid_scene.h"

namespace {

class SalesLine : public plat::Object {
public:
    PLAT_CLASS()
    std::string product, category, region;
    double price = 0, quantity = 0, amount = 0, discount = 0;
    plat::Date ordered, shipped;
    bool active = false;
};

}  // namespace

PLAT_DEFINE_CLASS(SalesLine, plat::Object, plat::property("product", &SalesLine::product),
                  plat::property("category", &SalesLine::category), plat::property("region", &SalesLine::region),
                  plat::property("price", &SalesLine::price), plat::property("quantity", &SalesLine::quantity),
                  plat::property("amount", &SalesLine::amount), plat::property("discount", &SalesLine::discount),
                  plat::property("ordered", &SalesLine::ordered), plat::property("shipped", &SalesLine::shipped),
                  plat::property("active", &SalesLine::active))

namespace {

using Clock = std::chrono::steady_clock;

constexpr double VirtualStart = 1704067200;  // 2024-01-01 00:00 UTC
constexpr long Period = 1000;
constexpr plat::Rect Screen{0, 0, 1024, 768};
constexpr double Widths[] = {120, 100, 100, 90, 80, 110, 80, 90, 90, 60};
constexpr const char* Properties[] = {"product", "category", "region",  "price",   "quantity",
                                      "amount",  "discount", "ordered", "shipped", "active"};
constexpr const char* Headers[] = {"Product", "Category", "Region",  "Price",   "Quantity",
                                   "Amount",  "Discount", "Ordered", "Shipped", "Active"};
constexpr int ColumnCount = 10;
enum class Kind { Text, Number, Date, Boolean };
constexpr Kind Kinds[] = {Kind::Text,   Kind::Text,   Kind::Text, Kind::Number, Kind::Number,
                          Kind::Number, Kind::Number, Kind::Date, Kind::Date,   Kind::Boolean};
constexpr double RowSize = 28;
constexpr double RowHeaderWidth = 64;
const char* const FontFamily = "DejaVu Sans";
constexpr double FontSize = 12;

plat::Value line(long i) {
    const long k = i % Period;
    auto r = std::make_shared<SalesLine>();
    r->product = "Product " + std::to_string(k);
    r->category = "Category " + std::to_string(k % 12);
    r->region = "Region " + std::to_string(k % 7);
    r->price = static_cast<double>(k % 97) * 10.5 + 0.99;
    r->quantity = static_cast<double>(k % 50 + 1);
    r->amount = r->price * r->quantity;
    r->discount = static_cast<double>(k % 20) * 1.25;
    r->ordered = plat::Date(VirtualStart + static_cast<double>(k) * 86400);
    r->shipped = plat::Date(VirtualStart + static_cast<double>(k + 3) * 86400);
    r->active = k % 3 != 0;
    return plat::Value(std::move(r));
}

const plat::ArrayPtr& items(long n) {
    static std::map<long, plat::ArrayPtr> made;
    auto& slot = made[n];
    if (!slot) {
        slot = std::make_shared<plat::Array>();
        slot->reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i) slot->push_back(line(i));
    }
    return slot;
}

std::shared_ptr<plat::DateFormatter> dateFormatter() {
    auto f = std::make_shared<plat::DateFormatter>(plat::Locale::withIdentifier("en_US"), plat::TimeZone::utc());
    f->setDateFormat("M/d/yy");
    return f;
}

std::size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd + kivo::detail::mappedArrayBytes();
}

// The grid as an application sets it up, drawn once.
struct Job {
    ScreenAtScaleOne screen{Screen};
    std::shared_ptr<plat::Window> window = plat::Window::create(Screen);
    std::shared_ptr<OmbriGrid> grid = OmbriGrid::create(Screen);
    std::shared_ptr<KivoCollectionView> view;
    plat::ImageContext& image;
    std::shared_ptr<int> token = std::make_shared<int>();
    std::size_t viewBytes = 0;

    Job(const plat::ArrayPtr& source, plat::ImageContext& target, bool drawn = true) : image(target) {
        const std::size_t before = heapInUse();
        // The view as the grid leaves it: what the binding reads of it is made by the binding, not here.
        view = KivoCollectionView::create(source);
        viewBytes = heapInUse() - before;
        const plat::Font font(FontFamily, FontSize);
        grid->setFont(font);
        grid->setColumnHeaderFont(font);
        grid->setRowHeaderFont(font);
        // Row headers as wide as the floor's, wide enough for the numbers of a million rows.
        grid->rowHeaders()->columns()->setDefaultSize(static_cast<std::int32_t>(RowHeaderWidth));
        grid->setSelectionMode(GridSelectionModeNone);
        grid->setHeadersVisibility(GridHeadersVisibilityAll);
        grid->setGridLinesVisibility(GridLinesVisibilityAll);
        grid->setAutoGenerateColumns(false);
        const auto dates = dateFormatter();
        for (int c = 0; c < ColumnCount; ++c) {
            auto column = std::make_shared<GridColumn>();
            column->setBinding(std::string(Properties[c]));
            column->setHeader(std::string(Headers[c]));
            column->setWidth(Widths[c]);
            if (Kinds[c] == Kind::Number) column->setFormat(std::string("n2"));
            if (Kinds[c] == Kind::Date) column->setFormatter(dates);
            grid->columns()->insertObject(plat::Value(column), static_cast<std::size_t>(c));
        }
        // Row numbers in the row headers, drawn as an application would.
        grid->ombriGridFormatItem()->addHandler(
            [](const std::shared_ptr<KivoEventContainer>& e) {
                const auto args = e->args<GridFormatItemEventArgs>();
                if (args->panel()->cellType() != GridCellTypeRowHeader) return;
                const plat::Rect rect = args->panel()->getCellRect(args->row(), args->col()).insetBy(4, 0);
                plat::TextOptions options;
                options.alignment = plat::TextAlignment::Right;
                const plat::AttributedString text(std::to_string(args->row() + 1), plat::Font(FontFamily, FontSize),
                                                  plat::Color::black());
                const double height = plat::measureText(text).height;
                args->context()->drawText(text, {rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height},
                                          options);
                args->setCancel(true);
            },
            token);
        grid->setCollectionView(view);
        window->addSubview(grid);
        if (drawn) frame();
    }
    ~Job() {
        window.reset();
        plat::RunLoop::main().discardPendingWork();
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    void frame() { window->display(image.context()); }
    double middle() const { return grid->rows()->totalSize() / 2.0; }
    void scrollTo(double y) {
        grid->setScrollPosition({0, y});
        frame();
    }
    void scrollToRow(long row) { scrollTo(static_cast<double>(row) * RowSize); }
    double page() const { return grid->clientRect().height() - grid->offset().y; }
};

struct VirtualClock {
    VirtualClock() { plat::Clock::useVirtual(plat::Date(VirtualStart)); }
    ~VirtualClock() { plat::Clock::useSystem(); }
};

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void Whole_Setup(benchmark::State& state) {
    const VirtualClock clock;
    const long n = state.range(0);
    const auto& source = items(n);
    plat::ImageContext image(Screen.size, 1, true);
    double bytes = 0, viewBytes = 0, held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto job = std::make_unique<Job>(source, image);
        state.PauseTiming();
        bytes = static_cast<double>(heapInUse() - before);
        viewBytes = static_cast<double>(job->viewBytes);
        held = static_cast<double>(job->grid->rows()->sourceArray().heldValueCount());
        job.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytes / static_cast<double>(n);
    state.counters["view_bytes_per_row"] = viewBytes / static_cast<double>(n);
    state.counters["row_values_held"] = held;
}

void Whole_JumpFrame(benchmark::State& state) {
    const VirtualClock clock;
    plat::ImageContext image(Screen.size, 1, true);
    Job job(items(state.range(0)), image);
    for (auto _ : state) {
        job.grid->invalidate();
        job.scrollTo(0);
        const auto start = Clock::now();
        job.scrollTo(job.middle());
        state.SetIterationTime(seconds(start, Clock::now()));
    }
}

void Whole_PageDownFrame(benchmark::State& state) {
    const VirtualClock clock;
    plat::ImageContext image(Screen.size, 1, true);
    Job job(items(state.range(0)), image);
    const double page = job.page();
    int step = 0;
    auto startOver = [&] {
        if (step++ % 20 != 0) return;
        job.grid->invalidate();
        job.scrollTo(0);
    };
    // Warm: the 20 pages drawn twice before, so their texts are kept as they are in a grid in use (a
    // text is kept from its second sight); the cell images go with every invalidate.
    for (int k = 0; k < 40; ++k) {
        startOver();
        job.scrollTo(job.grid->scrollPosition().y + page);
    }
    for (auto _ : state) {
        startOver();
        const auto start = Clock::now();
        job.scrollTo(job.grid->scrollPosition().y + page);
        state.SetIterationTime(seconds(start, Clock::now()));
    }
}

void Whole_SortFrame(benchmark::State& state) {
    const VirtualClock clock;
    plat::ImageContext image(Screen.size, 1, true);
    Job job(items(state.range(0)), image);
    const auto sorts = job.view->sortDescriptions();
    bool ascending = true;
    for (auto _ : state) {
        sorts->removeAllObjects();
        sorts->addObject(plat::Value(std::make_shared<KivoSortDescription>("amount", ascending)));
        job.frame();
        ascending = !ascending;
    }
}

// ---- the floor ----

struct FloorFrame {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(Screen.width()), static_cast<int>(Screen.height()));
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    std::shared_ptr<plat::DateFormatter> dates = dateFormatter();

    FloorFrame() {
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, FontFamily);
        pango_font_description_set_absolute_size(font, FontSize * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
    }
    ~FloorFrame() {
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    void text(const std::string& s, double x, double y, double width, bool right) {
        pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_move_to(cr, right ? x + width - 4 - w : x + 4, y + (RowSize - h) / 2);
        pango_cairo_show_layout(cr, layout);
    }

    // The rows from `first` on that fill the screen, with their headers.
    void draw(const plat::Array& rows, long first) { drawAt(rows, static_cast<double>(first) * RowSize); }

    // The rows scrolled `y` points down, the top one cut where the scrolling cuts it, and the headers
    // drawn over them, as the grid draws its panels.
    void drawAt(const plat::Array& rows, double y) {
        const double headerWidth = RowHeaderWidth, headerHeight = RowSize;
        const long count = static_cast<long>(rows.size());
        const long first = std::min(static_cast<long>(y / RowSize), count);
        const double cut = y - static_cast<double>(first) * RowSize;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
        cairo_rectangle(cr, 0, headerHeight, headerWidth, Screen.height() - headerHeight);
        cairo_fill(cr);
        const long visible = static_cast<long>(std::ceil((Screen.height() - headerHeight + cut) / RowSize));
        const long last = std::min(first + visible, count);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (long r = first; r < last; ++r) {
            const double top = headerHeight + static_cast<double>(r - first) * RowSize - cut;
            text(std::to_string(r + 1), 0, top, headerWidth, true);
            const auto* item = static_cast<const SalesLine*>(rows[static_cast<std::size_t>(r)].asObject().get());
            const double numbers[] = {item->price, item->quantity, item->amount, item->discount};
            double x = headerWidth;
            for (int c = 0; c < ColumnCount; ++c) {
                switch (Kinds[c]) {
                    case Kind::Text:
                        text(c == 0 ? item->product : c == 1 ? item->category : item->region, x, top, Widths[c], false);
                        break;
                    case Kind::Number:
                        text(KivoNumberFormatter::numberToStringWithParameters(plat::Value(numbers[c - 3]), "n2").value_or(""), x,
                             top, Widths[c], true);
                        break;
                    case Kind::Date:
                        text(dates->stringForObjectValue(plat::Value(c == 7 ? item->ordered : item->shipped)).value_or(""), x,
                             top, Widths[c], false);
                        break;
                    case Kind::Boolean: {
                        const double side = 14, bx = x + (Widths[c] - side) / 2, by = top + (RowSize - side) / 2;
                        cairo_rectangle(cr, bx + 0.5, by + 0.5, side - 1, side - 1);
                        cairo_stroke(cr);
                        if (item->active) {
                            cairo_move_to(cr, bx + 3, by + 7);
                            cairo_line_to(cr, bx + 6, by + 10);
                            cairo_line_to(cr, bx + 11, by + 4);
                            cairo_stroke(cr);
                        }
                        break;
                    }
                }
                x += Widths[c];
            }
        }
        // Grid lines.
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        for (long r = 0; r <= visible; ++r) {
            const double at = headerHeight + static_cast<double>(r) * RowSize - cut + 0.5;
            cairo_move_to(cr, 0, at);
            cairo_line_to(cr, Screen.width(), at);
        }
        double x = headerWidth;
        for (int c = 0; c <= ColumnCount; ++c) {
            cairo_move_to(cr, x + 0.5, 0);
            cairo_line_to(cr, x + 0.5, Screen.height());
            if (c < ColumnCount) x += Widths[c];
        }
        cairo_stroke(cr);
        // The column headers over the rows' top.
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
        cairo_rectangle(cr, 0, 0, Screen.width(), headerHeight);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        x = headerWidth;
        for (int c = 0; c < ColumnCount; ++c) {
            text(Headers[c], x, 0, Widths[c], false);
            x += Widths[c];
        }
        cairo_surface_flush(surface);
    }
};

void Floor_Frame(benchmark::State& state) {
    const long n = state.range(0);
    const auto& rows = *items(n);
    FloorFrame floor;
    long first = 0;
    for (auto _ : state) {
        floor.draw(rows, first);
        first = (first + 27) % (n - 27);
    }
}

void Floor_Setup(benchmark::State& state) {
    const long n = state.range(0);
    const auto& rows = *items(n);
    FloorFrame floor;
    for (auto _ : state) {
        std::vector<const SalesLine*> refs;
        refs.reserve(rows.size());
        for (const auto& v : rows) refs.push_back(static_cast<const SalesLine*>(v.asObject().get()));
        benchmark::DoNotOptimize(refs.data());
        floor.draw(rows, 0);
    }
}

// ---- first visits, each in a fresh process (first_visit.h) ----
// The texts repeat every 1,000 rows; the rows visited are chosen so that every N visits the same
// texts (rows 100 on, modulo 1,000), each row once, with new row numbers in the headers.

constexpr int Visits = 20;

// The top row of the `i`th jump: rows 100 + 30·i (mod 1,000), spread over the middle half of the rows.
long jumpRow(long n, int i) {
    const long base = n / 4 / Period * Period;
    const long block = n >= 2 * Period ? std::max(Period, n / (2 * Visits) / Period * Period) : 0;
    return base + i * block + 100 + 30L * i;
}
// Jumps in the order 0, 10, 1, 11, …: each moves about half the span, never to a neighbouring page.
int jumpOrder(int k) { return k % 2 == 0 ? k / 2 : Visits / 2 + k / 2; }
long pageDownStart(long n) { return n / 4 / Period * Period + 100; }

// What any application has done before its first grid: fonts found, number and date formats loaded.
// The grid and the floor share it, each through its own text road as well.
void warmUpProcess(cairo_t* cr) {
    benchmark::DoNotOptimize(KivoNumberFormatter::numberToStringWithParameters(plat::Value(0.5), "n2"));
    benchmark::DoNotOptimize(dateFormatter()->stringForObjectValue(plat::Value(plat::Date(0))));
    benchmark::DoNotOptimize(plat::measureText("Warm-up", plat::Font(FontFamily, FontSize)));
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, "Warm-up", -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
}

long argument(const std::vector<std::string>& arguments) { return std::stol(arguments.at(0)); }

template <typename Step>
double timed(Step&& step) {
    const auto start = Clock::now();
    step();
    return seconds(start, Clock::now());
}

struct WholeVisit {
    const VirtualClock clock;
    const long n;
    const plat::ArrayPtr& source;
    FloorFrame warm;  // only its Cairo context, for the shared warm-up
    plat::ImageContext image{Screen.size, 1, true};
    explicit WholeVisit(long rows) : n(rows), source(items(rows)) { warmUpProcess(warm.cr); }
};

const bool wholeFirstVisits =
    first_visit::add("whole-first",
                     [](const std::vector<std::string>& a) {
                         WholeVisit visit(argument(a));
                         Job job(visit.source, visit.image, false);
                         return std::vector<double>{timed([&] { job.frame(); })};
                     }) &&
    first_visit::add("whole-jumps",
                     [](const std::vector<std::string>& a) {
                         WholeVisit visit(argument(a));
                         Job job(visit.source, visit.image);
                         std::vector<double> figures;
                         for (int k = 0; k < Visits; ++k)
                             figures.push_back(timed([&] { job.scrollToRow(jumpRow(visit.n, jumpOrder(k))); }));
                         return figures;
                     }) &&
    first_visit::add("whole-pagedowns", [](const std::vector<std::string>& a) {
        WholeVisit visit(argument(a));
        Job job(visit.source, visit.image);
        job.scrollToRow(pageDownStart(visit.n));
        const double page = job.page();
        std::vector<double> figures;
        for (int k = 0; k < Visits; ++k) figures.push_back(timed([&] { job.scrollTo(job.grid->scrollPosition().y + page); }));
        return figures;
    });

// A fresh process warmed up as every first visit is, with the items just built (`build`: seconds).
struct FreshItems {
    const VirtualClock clock;
    FloorFrame warm;
    plat::ImageContext image{Screen.size, 1, true};
    const long n;
    double build = 0;
    explicit FreshItems(long count) : n(count) {
        warmUpProcess(warm.cr);
        build = timed([&] { items(n); });
    }
};

// The items built, then the grid set up and drawn once: seconds of each.
const bool wholeFirstSetup = first_visit::add("whole-setup", [](const std::vector<std::string>& a) {
    FreshItems fresh(argument(a));
    std::unique_ptr<Job> job;
    const double setup = timed([&] { job = std::make_unique<Job>(items(fresh.n), fresh.image); });
    return std::vector<double>{setup, fresh.build};
});

// The least a view that keeps every row's record pays for it on a first visit: each item's object
// address copied, in the same fresh state of the process, into a new array of the kind the view keeps
// its records in (a word a row, mapped apart in huge pages). Seconds of the copy and of the building.
const bool recordsFloor = first_visit::add("records-floor", [](const std::vector<std::string>& a) {
    FreshItems fresh(argument(a));
    const plat::Array& rows = *items(fresh.n);
    std::vector<std::uintptr_t, kivo::detail::HugePageAllocator<std::uintptr_t>> words;
    const double copy = timed([&] {
        words.reserve(rows.size());
        for (const plat::Value& item : rows) words.push_back(reinterpret_cast<std::uintptr_t>(item.asObject().get()));
    });
    benchmark::DoNotOptimize(words.data());
    return std::vector<double>{copy, fresh.build};
});

struct FloorVisit {
    const long n;
    const plat::Array& rows;
    FloorFrame floor;
    explicit FloorVisit(long count) : n(count), rows(*items(count)) { warmUpProcess(floor.cr); }
};

const bool floorFirstVisits =
    first_visit::add("floor-first",
                     [](const std::vector<std::string>& a) {
                         FloorVisit visit(argument(a));
                         return std::vector<double>{timed([&] { visit.floor.draw(visit.rows, 0); })};
                     }) &&
    first_visit::add("floor-jumps",
                     [](const std::vector<std::string>& a) {
                         FloorVisit visit(argument(a));
                         visit.floor.draw(visit.rows, 0);
                         std::vector<double> figures;
                         for (int k = 0; k < Visits; ++k)
                             figures.push_back(timed([&] { visit.floor.draw(visit.rows, jumpRow(visit.n, jumpOrder(k))); }));
                         return figures;
                     }) &&
    first_visit::add("floor-pagedowns", [](const std::vector<std::string>& a) {
        FloorVisit visit(argument(a));
        // Scrolled a page at a time, as the grid's page-down scrolls: the cells' height.
        const double page = Screen.height() - RowSize;
        double y = static_cast<double>(pageDownStart(visit.n)) * RowSize;
        visit.floor.drawAt(visit.rows, y);
        std::vector<double> figures;
        for (int k = 0; k < Visits; ++k) figures.push_back(timed([&] { visit.floor.drawAt(visit.rows, y += page); }));
        return figures;
    });

// A first frame: one fresh process per iteration.
void firstFrame(benchmark::State& state, const char* job) {
    for (auto _ : state) state.SetIterationTime(first_visit::run(job, {std::to_string(state.range(0))}).front());
}
// Jumps or page-downs: one fresh process gives the figures of all the iterations.
void visits(benchmark::State& state, const char* job) {
    const auto figures = first_visit::run(job, {std::to_string(state.range(0))});
    std::size_t k = 0;
    for (auto _ : state) state.SetIterationTime(figures.at(k++ % figures.size()));
}

void Whole_FirstFrame(benchmark::State& state) { firstFrame(state, "whole-first"); }
void Whole_FirstSetup(benchmark::State& state) {
    double build = 0;
    for (auto _ : state) {
        const auto figures = first_visit::run("whole-setup", {std::to_string(state.range(0))});
        state.SetIterationTime(figures.at(0));
        build += figures.at(1);
    }
    state.counters["build_ms"] = build * 1e3 / static_cast<double>(state.iterations());
}
void Records_FirstCopy(benchmark::State& state) { firstFrame(state, "records-floor"); }
void Floor_FirstFrame(benchmark::State& state) { firstFrame(state, "floor-first"); }
void Whole_FirstJumpFrame(benchmark::State& state) { visits(state, "whole-jumps"); }
void Floor_FirstJumpFrame(benchmark::State& state) { visits(state, "floor-jumps"); }
void Whole_FirstPageDownFrame(benchmark::State& state) { visits(state, "whole-pagedowns"); }
void Floor_FirstPageDownFrame(benchmark::State& state) { visits(state, "floor-pagedowns"); }

}  // namespace

BENCHMARK(Whole_Setup)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Whole_JumpFrame)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Whole_PageDownFrame)
    ->Arg(1000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Whole_SortFrame)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_Frame)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_Setup)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Fresh processes: 5 first frames, and 20 jumps or page-downs through rows never drawn before.
#define FIRST_VISIT(name, iterations) \
    BENCHMARK(name)                   \
        ->Arg(1000)                   \
        ->Arg(100'000)                \
        ->Arg(1'000'000)              \
        ->Iterations(iterations)      \
        ->UseManualTime()             \
        ->Unit(benchmark::kMillisecond)
FIRST_VISIT(Whole_FirstFrame, 5);
FIRST_VISIT(Whole_FirstSetup, 5);
FIRST_VISIT(Records_FirstCopy, 5);
FIRST_VISIT(Floor_FirstFrame, 5);
FIRST_VISIT(Whole_FirstJumpFrame, Visits);
FIRST_VISIT(Floor_FirstJumpFrame, Visits);
FIRST_VISIT(Whole_FirstPageDownFrame, Visits);
FIRST_VISIT(Floor_FirstPageDownFrame, Visits);
