// The drawing view's data: what the pie handed over, and the frames of an update.

#include "data/PieValues.h"

#include <tuple>
#include <utility>

namespace kivo::detail {

namespace {

bool within(const std::vector<double>& values, std::int64_t j) { return j >= 0 && static_cast<std::size_t>(j) < values.size(); }

}  // namespace

void PieValues::receive(std::shared_ptr<const PieData> data) {
    // A null handover is replaced by empty data, so `data()` can always be dereferenced.
    _data = data ? std::move(data) : std::make_shared<const PieData>();
    // While an update waits or eases, the values on screen before it stay as its starting point.
    if (_stage != Stage::Idle) return;
    _preValues = _data->values();
    _preLabels = _data->labels();
}

void PieValues::wait(Changes changes, std::shared_ptr<const PieData> data) {
    // The stage becomes Waiting before receive runs, so receive leaves `_preValues` at the old
    // values.
    _changes = std::move(changes);
    _stage = Stage::Waiting;
    receive(std::move(data));
}

PieValues::Kind PieValues::start() {
    // Only one kind eases: added wins over removed, and removed over changed. The other kinds
    // simply show in the new data.
    _kind = !_changes.added.empty()     ? Kind::Grow
            : !_changes.removed.empty() ? Kind::Shrink
            : !_changes.changed.empty() ? Kind::Move
                                        : Kind::None;
    // With nothing to ease, the stage is left as it was.
    if (_kind == Kind::None) return _kind;
    _stage = Stage::Easing;
    _frame = _data->values();
    _frameSum = _data->sum();
    return _kind;
}

void PieValues::frame(Kind kind, const std::function<double(double)>& ease) {
    if (_stage != Stage::Easing) return;
    // A shrink eases out of the old values, which still hold the removed slices; the others ease into
    // the new ones.
    _frame = kind == Kind::Shrink ? _preValues : _data->values();
    // This picks the recorded values of the easing kind and the indices they were recorded at.
    const auto& [recorded, indices] = kind == Kind::Grow     ? std::tie(_changes.added, _changes.addedAt)
                                      : kind == Kind::Shrink ? std::tie(_changes.removed, _changes.removedAt)
                                                             : std::tie(_changes.changed, _changes.changedAt);
    // Values and indices are paired up to the shorter list; an index outside the frame is skipped.
    for (std::size_t k = 0; k < recorded.size() && k < indices.size(); ++k) {
        const std::int64_t j = indices[k];
        if (!within(_frame, j)) continue;
        const auto at = static_cast<std::size_t>(j);
        const double v = recorded[k];
        switch (kind) {
            case Kind::Grow:
                // A grown slice is written as ease(v); if ease runs from 0 to v, it grows from
                // nothing to its value.
                _frame[at] = ease(v);
                break;
            case Kind::Shrink:
                // A shrinking slice is written as v − ease(v), running the other way from its
                // recorded value.
                _frame[at] = v - ease(v);
                break;
            case Kind::Move:
                if (at < _preValues.size()) {
                    const double o = _preValues[at];
                    // A moved slice goes from its old value o by ease(v − o). For example, o 2 and
                    // v 5 give 2 + ease(3). An unchanged value is written as it stands.
                    _frame[at] = v - o == 0 ? v : o + ease(v - o);
                }
                break;
            case Kind::None:
                break;
        }
    }
    // The sum is taken from the frame itself, so the eased slices share out exactly one turn.
    _frameSum = absoluteSum(_frame);
}

void PieValues::end() {
    _stage = Stage::Idle;
    _kind = Kind::None;
    _changes = {};
    _frame.clear();
    _frameSum = 0;
    // The stage is Idle again here, so receive makes the current data the starting point of the
    // next update.
    receive(std::move(_data));
}

}  // namespace kivo::detail
