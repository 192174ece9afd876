// The outline of an area series in one frame.

#include "plotters/AreaOutline.h"

#include <algorithm>
#include <cmath>

#include "OmbriChart/KivoDataInfo.h"
#include "plotters/ColumnReduction.h"

namespace kivo::detail {

namespace {

// Reduces (xs, ys) into (outX, outY) when far denser than the plot's pixel columns.
bool reduce(std::span<const double> xs, std::span<const double> ys, const KivoRect* plot, bool rotated,
            std::vector<double>& outX, std::vector<double>& outY) {
    // Without a plot rectangle, or with two or fewer points, there is nothing to reduce. The out
    // vectors are then left untouched and false is returned.
    if (!plot || xs.size() <= 2) return false;
    std::vector<double> along, across;
    // When rotated, ys run along the plot's height, so the columns are taken along ys from the
    // plot's top. The results are swapped back into x and y below.
    const bool done = rotated
                          ? reduceToPixelColumns(ys, xs, plot->top(), plot->height(), deviceScaleAlong(true), along, across)
                          : reduceToPixelColumns(xs, ys, plot->left(), plot->width(), deviceScaleAlong(false), along, across);
    if (!done) return false;
    outX = rotated ? std::move(across) : std::move(along);
    outY = rotated ? std::move(along) : std::move(across);
    return true;
}

bool bothValid(double x, double y) { return KivoDataInfo::isValid(x) && KivoDataInfo::isValid(y); }

}  // namespace

void AreaOutline::setTop(std::span<const double> xs, std::span<const double> ys, bool cut, bool allValid) {
    // Both spans are cut to the shorter one, so an unmatched tail coordinate is ignored.
    const std::size_t n = std::min(xs.size(), ys.size());
    xs = xs.first(n);
    ys = ys.first(n);
    _cut = cut;
    _topReduced = false;
    _entries.clear();
    _ownX.clear();
    _ownY.clear();
    std::size_t k = 0;
    if (!allValid)
        while (k < n && bothValid(xs[k], ys[k])) ++k;
    _filtered = k < n && !allValid;
    // With nothing to drop, the top takes the given spans as they are and no entries map is built.
    if (!_filtered) {
        _topX = xs;
        _topY = ys;
        return;
    }
    // A point without a coordinate is left out of the top line and the outline.
    _ownX.reserve(n);
    _ownY.reserve(n);
    _entries.reserve(n);
    // _entries maps each kept position back to its input index. For example, with valid pairs at
    // 0, 2 and 3 it holds {0, 2, 3}.
    for (std::size_t j = 0; j < n; ++j) {
        if (!bothValid(xs[j], ys[j])) continue;
        _ownX.push_back(xs[j]);
        _ownY.push_back(ys[j]);
        _entries.push_back(j);
    }
    // A cut marks the last input point as standing for no data point. If that point was dropped,
    // the last kept point is a real one, so the cut no longer applies.
    if (_cut && !_entries.empty() && _entries.back() != n - 1) _cut = false;
    _topX = _ownX;
    _topY = _ownY;
}

std::optional<std::size_t> AreaOutline::entryOf(std::size_t k) const {
    // A position past the top, or the cut point itself, maps to no entry. Otherwise it maps
    // through _entries when filtering took place: with {0, 2, 3}, k = 1 gives 2.
    if (k >= topSize()) return std::nullopt;
    if (_cut && k + 1 == topSize()) return std::nullopt;
    return _filtered ? _entries[k] : k;
}

void AreaOutline::reduceTop(const KivoRect* plot, bool rotated) {
    // The reduced line goes to _drawnX and _drawnY, and _topReduced records whether the reduction
    // took place.
    _topReduced = reduce(_topX, _topY, plot, rotated, _drawnX, _drawnY);
}

void AreaOutline::setBottom(std::vector<double> xs, std::vector<double> ys, const KivoRect* plot, bool rotated,
                            bool reducible) {
    const std::size_t n = std::min(xs.size(), ys.size());
    xs.resize(n);
    ys.resize(n);
    std::size_t kept = 0;
    // Invalid pairs are compacted out in place, and the order of the remaining points is kept.
    for (std::size_t j = 0; j < n; ++j) {
        if (!bothValid(xs[j], ys[j])) continue;
        xs[kept] = xs[j];
        ys[kept] = ys[j];
        ++kept;
    }
    xs.resize(kept);
    ys.resize(kept);
    _bottomReduced = false;
    std::vector<double> rx, ry;
    // Only a reducible bottom is reduced; otherwise the compacted points are stored as given.
    if (reducible && reduce(xs, ys, plot, rotated, rx, ry)) {
        _bottomReduced = true;
        _bottomX = std::move(rx);
        _bottomY = std::move(ry);
        return;
    }
    _bottomX = std::move(xs);
    _bottomY = std::move(ys);
}

void AreaOutline::polygon(std::vector<double>& xs, std::vector<double>& ys) const {
    const auto topX = drawnTopX(), topY = drawnTopY();
    // The polygon is the drawn top followed by the bottom exactly as stored. The bottom therefore
    // has to run back the other way for the ring to close along the series.
    xs.assign(topX.begin(), topX.end());
    ys.assign(topY.begin(), topY.end());
    xs.insert(xs.end(), _bottomX.begin(), _bottomX.end());
    ys.insert(ys.end(), _bottomY.begin(), _bottomY.end());
}

}  // namespace kivo::detail
