// One cell of a panel: its cached image, or a new image made of its background and content, and the
// overlay put on it every time it reaches the screen.
//
// Sections: one cell; events; colours; background; content.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "GridInternals.h"
#include "KivoCore/KivoCheckBox.h"
#include "KivoCore/KivoDataType.h"
#include "KivoCore/KivoEvent.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridMergeManager.h"
#include "OmbriGrid/GridPanel.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "OmbriGrid/OmbriGridEventArgs.h"
#include "Platform/graphics/context.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/image_context.h"
#include "Platform/graphics/text.h"
#include "Platform/ui/layer.h"
#include "drawing/CellLines.h"
#include "drawing/CellTextPlacement.h"
#include "drawing/TextCut.h"

namespace {
// The check box's half side, as a share of the default row size.
constexpr double CheckBoxShare = 0.28;

// A context's drawing state for the length of a scope.
struct SavedState {
    explicit SavedState(plat::Context& c) : context(c) { context.save(); }
    ~SavedState() { context.restore(); }
    plat::Context& context;
};

bool hasHandlers(const KivoEvent& event) {
    const auto handlers = event.handlers();
    return handlers && !handlers->empty();
}

// Whether raising the overlay event would reach a handler that does something with it: the grid's own
// detail provider listens to every cell's, and does nothing with it while it shows no details.
bool overlayHeard(const OmbriGrid& g, const KivoEvent& event) {
    const auto handlers = event.handlers();
    if (!handlers || handlers->empty()) return false;
    const auto& provider = g.detailProvider();
    return !provider || !kivo::detail::GridInternals::overlayIdle(*provider, *handlers);
}

plat::Color colorOrClear(const std::optional<plat::Color>& c) { return c ? *c : plat::Color::clear(); }

// Pixels a point spans through a transform, along the axis it stretches most. Through the context's
// transform, the target's own scale times any the caller set inside it: a cell image made at that
// holds every pixel the cell covers; one made at another scale is resampled as it is drawn, and shows it.
double stretch(const plat::AffineTransform& m) {
    if (m.b == 0 && m.c == 0) return std::max(std::fabs(m.a), std::fabs(m.d));
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

// Whether what is drawn straight into the context lands there as the cell's own image would: each
// layer of the cell (backdrop, fill, lines, text) is laid over the one before as in the image, and
// nothing of the target shows through. Not at an alpha below 1, where each layer would be weighed on
// its own and the target would show under them; nor through a clip that cuts pixels, which would
// weigh each layer where it cuts, where the image is weighed once; nor under a scale the caller set
// inside the target, where lines are judged thin or not by the target's points, not the image's.
bool drawsAsItsImage(const plat::Context& c, double scale) {
    if (c.effectiveAlpha() < 1 || stretch(c.baseTransform()) != scale) return false;
    const auto& clips = c.state().clips;
    return std::all_of(clips.begin(), clips.end(), [](const plat::ClipEntry& clip) { return clip.wholePixels.has_value(); });
}

// A cell whose edges fall inside pixels (a column edge on a half pixel at a scale of 1.5, a grid
// scrolled by part of a pixel): the pixels its fill and its clip cover, and where its top-left corner
// lies in the first of them. Its image is made of just those pixels, lined up with the target's, so
// that its lines and clip snap as they would drawn straight there and it meets its neighbours without
// a gap or an overlap; an image drawn at a fraction of a pixel would be resampled, its lines a band
// of paler pixels. nullopt where the cell lies on whole pixels, or the transform is no plain scale.
struct OffPixels {
    std::array<int, 4> box;  // left, top, right, bottom
    plat::Point offset;
};

std::optional<OffPixels> offPixels(const plat::Context& c, const plat::Rect& r, double scale) {
    const plat::AffineTransform& m = c.ctm();
    if (m.b != 0 || m.c != 0 || m.a != scale || m.d != scale) return std::nullopt;
    const double x = m.a * r.x() + m.tx, y = m.d * r.y() + m.ty;
    const double right = m.a * r.maxX() + m.tx, bottom = m.d * r.maxY() + m.ty;
    if (x == std::floor(x) && y == std::floor(y) && right == std::floor(right) && bottom == std::floor(bottom))
        return std::nullopt;
    const auto box = c.pixelFootprint(r);
    if (!box) return std::nullopt;
    return OffPixels{*box, {x - (*box)[0], y - (*box)[1]}};
}

// Whether a kept image shows the cell where it now lies.
bool fits(const GridPanel::CellImage& kept, const std::optional<OffPixels>& off) {
    if (!off) return kept.offset == plat::Point{};
    const auto [left, top, right, bottom] = off->box;
    return kept.offset == off->offset && kept.image->pixelWidth() == right - left && kept.image->pixelHeight() == bottom - top;
}
}  // namespace

// ---- one cell ----

GridPanel::LentContext::LentContext(GridPanel& p) : panel(p), lent(!p._context) {
    if (lent) panel._context = plat::currentContext();
}
GridPanel::LentContext::~LentContext() {
    if (lent) panel._context = nullptr;
}

void GridPanel::drawCell(std::int32_t row, std::int32_t col, bool background, bool foreground) {
    const auto g = grid();
    const LentContext lent(*this);
    if (!g || !_context) return;
    // Dropped whole: 1,024 images are kept, the 1,025th empties the cache at the next cell.
    if (_cache.size() > CacheSize) _cache.clear();
    if (_drawnOnce.size() > CacheSize) _drawnOnce.clear();
    const std::uint64_t key = cacheKey(row, col);
    const double scale = stretch(_context->ctm());
    if (const auto it = _cache.find(key); it != _cache.end()) {
        // An image made at another scale than the target's is made again (a screen's scale changed,
        // or the grid is drawn into a picture of its own), and so is one made where the cell fell
        // otherwise on the pixels.
        const plat::Rect at = getCellRectInternal(row, col);
        const CellImage& kept = it->second;
        const auto off = offPixels(*_context, at, scale);
        if (kept.image->scale() == scale && fits(kept, off)) {
            if (off)
                _context->stampImage(*kept.image, off->box[0], off->box[1]);
            else
                _context->drawImage(*kept.image, at);
            raiseOverlay(row, col);
            return;
        }
        _cache.erase(it);
    }
    const auto& manager = g->mergeManager();
    const GridCellRange range = manager ? manager->mergedRangeOfCell(row, col, _cellType) : GridCellRange(row, col);
    if (!range.isSingleCell()) {
        // Only the range's top-left cell, or its top-left visible one, draws the range.
        if (std::max(range.row(), _firstVisibleRow) < row || std::max(range.col(), getFirstVisibleColumn()) < col) return;
        row = range.row();
        col = range.col();
    }
    const plat::Rect rect = getCellRect(row, col, range);
    // Hidden rows and columns have nothing to show, nor anything to put an overlay on.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;

    // A transform that draws nothing (a zero or non-finite scale) makes no image either.
    const bool refused =
        _cellImagesOff || !(scale > 0) || !std::isfinite(scale) || plat::Image::sizeRefusal(rect.size, scale).has_value();
    // A cell that covers its pixels opaquely from its first fill on is drawn straight into the target
    // where the target's pixels can be read back, and kept as a copy of them from its second draw on:
    // the same pixels as its own image would hold, without making one and copying it in, and nothing
    // kept of a cell shown once (every new image is fresh memory, which costs more than the drawing).
    // Only where the target's pixels are then the cell's own picture: a copy of pixels blended with
    // what was under them would be blended again each time it is drawn.
    const auto& gridBackground = g->backgroundColor();
    const bool opaqueCell = g->isOpaque() && background && gridBackground && gridBackground->a >= 1;
    const bool straight = !refused && opaqueCell && range.isSingleCell() && drawsAsItsImage(*_context, scale);
    auto drawStraight = [&] {
        SavedState saved(*_context);
        _context->clipToRect(rect);
        renderCell(row, col, rect, range, background, foreground);
    };
    if (straight && _context->canCopyPixels(rect, scale)) {
        drawStraight();
        if (_drawnOnce.erase(key) == 0)
            _drawnOnce.insert(key);
        else if (auto image = _context->copyOpaquePixels(rect, scale))
            _cache[key] = std::move(image);
    } else if (straight && !_drawnOnce.contains(key) && _context->landsOnWholePixels(rect, scale)) {
        // Cut by the edge of the target or of the clip, so not copied: drawn straight, the pixels its
        // image would give, until it has been drawn once whole; then it is made in an image of its
        // own and kept. A row passing the edge on its way in costs no image.
        drawStraight();
    } else if (refused) {
        // Beyond the platform's image limits: drawn straight, clipped as its image would be, uncached.
        SavedState saved(*_context);
        _context->clipToRect(rect);
        renderCell(row, col, rect, range, background, foreground);
    } else {
        plat::Context* gridContext = _context;
        const plat::AffineTransform placed = gridContext->ctm();
        const auto off = offPixels(*gridContext, rect, scale);
        std::shared_ptr<plat::Image> image;
        {
            const plat::Size size =
                off ? plat::Size{(off->box[2] - off->box[0]) / scale, (off->box[3] - off->box[1]) / scale} : rect.size;
            plat::ImageContext cellImage(size, scale, g->isOpaque() && background);
            _context = &cellImage.context();
            // Off whole pixels, the image's first pixel is the target's pixel at the box's corner.
            if (off)
                _context->translate((placed.tx - off->box[0]) / scale, (placed.ty - off->box[1]) / scale);
            else
                _context->translate(-rect.x(), -rect.y());
            renderCell(row, col, rect, range, background, foreground);
            image = cellImage.finish();
        }
        _context = gridContext;
        if (image) {
            // A merged range is redrawn every time: which of its cells anchors it changes as it scrolls.
            if (range.isSingleCell()) _cache[key] = CellImage(image, off ? off->offset : plat::Point{});
            if (off)
                _context->stampImage(*image, off->box[0], off->box[1]);
            else
                _context->drawImage(*image, rect);
        }
    }
    raiseOverlay(row, col);
}

void GridPanel::renderCell(std::int32_t row, std::int32_t col, const plat::Rect& rect, const GridCellRange& range,
                           bool background, bool foreground) {
    const auto g = grid();
    if (background) drawCellBackground(row, col, rect, range);
    const FormatAnswer answer = raiseFormatItem(row, col);
    if (answer.finished || answer.cancel) return;
    // The in-place editor covers the cell: its background is all that shows.
    if (_cellType == GridCellTypeCell && g->editRange() && g->editRange()->intersects(range)) return;
    // Found once for the value and the content: a placeholder's row is made anew at every look.
    if (!inside(row, col)) return;
    const auto rowItem = _rows->row(row);
    const auto column = _columns->column(col);
    if (!rowItem || !column) return;
    const plat::Value value = cellData(*rowItem, *column, row, col, true);
    if (!value.isNil() && foreground) drawContent(*rowItem, *column, row, col, rect, range, value);
}

// ---- events ----

GridPanel::FormatAnswer GridPanel::raiseFormatItem(std::int32_t row, std::int32_t col) {
    FormatAnswer answer;
    const auto g = grid();
    const auto& event = g->ombriGridFormatItem();
    const bool listened = event && hasHandlers(*event);
    const auto d = g->delegate();
    // Every cell drawn asks: with nobody to answer, nothing is made for the question.
    if (!listened && !d) return answer;
    const auto self = std::static_pointer_cast<GridPanel>(shared_from_this());
    if (listened) {
        auto args = std::make_shared<GridFormatItemEventArgs>(self, std::make_shared<GridCellRange>(row, col), _context);
        event->raise(g, args);
        answer.cancel = args->cancel();
    }
    if (d)
        if (const auto done = d->formatItem(g, self, std::make_shared<GridCellRange>(row, col), _context))
            answer.finished = *done;
    return answer;
}

void GridPanel::raiseOverlay(std::int32_t row, std::int32_t col) {
    const auto g = grid();
    const auto& event = g->ombriGridProcessItemOverlay();
    const bool listened = event && overlayHeard(*g, *event);
    const auto d = g->delegate();
    if (!listened && !d) return;
    const auto self = std::static_pointer_cast<GridPanel>(shared_from_this());
    if (listened)
        event->raise(g, std::make_shared<GridFormatItemEventArgs>(self, std::make_shared<GridCellRange>(row, col), _context));
    if (d) d->processItemOverlay(g, self, std::make_shared<GridCellRange>(row, col), _context);
}

// ---- colours ----

void GridPanel::prepareCell(std::int32_t row, std::int32_t, const GridCellRange& range) {
    const auto g = grid();
    if (!g) return;
    std::int64_t mode = g->selectionMode();
    const auto& sel = g->selection();
    const bool selected = sel && sel->intersects(range);
    switch (_cellType) {
        case GridCellTypeRowHeader:
            if ((mode == GridSelectionModeRow || mode == GridSelectionModeRowRange) && selected) {
                _fillColor = g->headerSelectedBackgroundColor();
                _textColor = g->headerSelectedTextColor();
            } else {
                _fillColor = g->rowHeaderBackgroundColor();
                _textColor = g->rowHeaderTextColor();
            }
            break;
        case GridCellTypeColumnHeader:
            if ((mode == GridSelectionModeCell || mode == GridSelectionModeCellRange) && selected) {
                _fillColor = g->headerSelectedBackgroundColor();
                _textColor = g->headerSelectedTextColor();
            } else {
                _fillColor = g->columnHeaderBackgroundColor();
                _textColor = g->columnHeaderTextColor();
            }
            break;
        case GridCellTypeCell:
            if (g->editRange() && g->editRange()->intersects(range)) mode = GridSelectionModeNone;
            if (mode >= GridSelectionModeCell && mode <= GridSelectionModeRowRange && selected) {
                _fillColor = g->selectionBackgroundColor();
                _textColor = g->selectionTextColor();
            } else {
                _fillColor = colorOrClear(row % 2 != 0 ? g->alternatingRowBackgroundColor() : g->backgroundColor());
                _textColor = g->textColor();
            }
            break;
        default:
            return;
    }
    _textAttributes.color = _textColor;
}

// ---- background ----

void GridPanel::drawCellBackground(std::int32_t row, std::int32_t col, const plat::Rect& rect, const GridCellRange& range,
                                   std::optional<plat::Color> color) {
    const auto g = grid();
    if (!g || !_context) return;
    plat::Context& c = *_context;
    prepareCell(row, col, range);
    {
        SavedState saved(c);
        c.clipToRect(rect);
        c.setFillColor(color ? *color : _fillColor);
        // An opaque grid shows its background under a see-through cell.
        if (g->isOpaque())
            c.fillRectOverBackdrop(rect, colorOrClear(g->backgroundColor()));
        else
            c.fillRect(rect);
        const plat::Rect lines = kivo::detail::strokeCellLines(c, *this, *g, rect, range, _lineColor, _lineWidth, true);
        const double x = lines.x(), y = lines.y(), r = lines.maxX(), b = lines.maxY();
        const bool acrossColumns = _cellType == GridCellTypeCell || _cellType == GridCellTypeColumnHeader;
        if (acrossColumns) {
            const std::int32_t sized = g->columnBeingSized();
            c.setStrokeColor(plat::Color::black());
            if (range.col2() == sized) c.strokeLine({r, y}, {r, b});
            if (static_cast<std::int64_t>(range.col()) == static_cast<std::int64_t>(sized) + 1 && range.col() > 0 &&
                (g->gridLinesVisibility() & GridLinesVisibilityVertical) != 0)
                c.strokeLine({x, y}, {x, b});
        }
    }
    c.setStrokeColor(_textColor);
}

// ---- content ----

void GridPanel::drawContent(const GridRow& rowItem, const GridColumn& column, std::int32_t row, std::int32_t col,
                            const plat::Rect& rect, const GridCellRange& range, const plat::Value& value) {
    const auto g = grid();
    const bool header = _cellType == GridCellTypeColumnHeader;
    // Only what the cell can show is laid out; a header, truncated in its middle, keeps its end too.
    const plat::AttributedString attributed(
        kivo::detail::cutText(value.description(), kivo::detail::shownCharacters(rect.size, _textAttributes.font), header),
        _textAttributes);
    plat::TextOptions options;
    // A header shows one line, shortened in its middle, whatever the wrapping; a wrapped cell is
    // measured as it is drawn: wrapped in its room's width, only the lines that fit the room's height
    // kept (the first always), the last of them shortened when more is left out. It is placed by what
    // shows, so a right or centred block whose kept line is shortened to the room stays in it.
    if (header) options.lineBreak = plat::LineBreakMode::TruncateMiddle;
    const bool wraps = !header && (column.wordWrap() || rowItem.wordWrap());
    const double room = std::max(0.0, rect.width() - 2 * kivo::detail::CellTextInset);
    if (wraps) options.maxHeight = std::max(0.0, rect.height() - 2 * kivo::detail::CellTextInset);
    const plat::Size size = wraps ? plat::measureText(attributed, room, options) : plat::measureText(attributed);

    const auto placed = kivo::detail::placeCellText(
        rect, size, header ? column.headerHorizontalAlignment() : column.horizontalAlignment(), attributed.text, wraps);
    plat::Rect textRect = placed.rect;
    options.alignment = placed.alignment;
    const bool checkBox = _cellType == GridCellTypeCell && column.dataType() == KivoDataTypeBoolean;
    if (rect.height() > size.height && !checkBox && !rowItem.wordWrap()) textRect.size.height = size.height;

    if (checkBox) {
        // The check box's layer is rendered at the cell's origin, its frame the text rectangle's size
        // as wide as the cell (only the size shows). Each setting below lays the box out anew,
        // unanimated; a box whose size, side and tint are those of the cell already shows it as it is.
        textRect.size.width = rect.width();
        const bool checked = cellData(rowItem, column, row, col, false).asBool();
        CellCheckBox& kept = _checkBoxes[checked ? 1 : 0];
        if (!kept.box) {
            kept.box = KivoCheckBox::create(textRect);
            kept.box->setUserInteractionEnabled(false);
            kept.box->setHidden(false);
        }
        KivoCheckBox& box = *kept.box;
        const auto side = static_cast<std::int32_t>(std::trunc(g->defaultRowSize() * CheckBoxShare));
        const auto& sel = g->selection();
        const plat::Color tint = sel && sel->intersects(range) ? g->selectionTextColor() : g->tintColor();
        if (kept.side != side || kept.tint != tint || kept.size != textRect.size) {
            box.setIsChecked(checked);
            box.setIntrinsicSize(side);
            if (box.tintColor() != tint) box.setTintColor(tint);
            // The frame, set last, lays the box out whatever else changed.
            box.setFrame(textRect);
            kept.side = side;
            kept.tint = tint;
            kept.size = textRect.size;
        }
        SavedState saved(*_context);
        _context->translate(rect.x(), rect.y());
        box.layer()->renderInContext(*_context);
        return;
    }
    // Only the lines that fit above the room's bottom show, each whole (the first one always); a wrapped
    // text keeps those it was measured and placed with.
    textRect.size.height = std::clamp(rect.maxY() - kivo::detail::CellTextInset - textRect.y(), 0.0, textRect.height());
    options.fitHeight = !wraps;
    _context->drawText(attributed, textRect, options);
}
