#pragma once
// The drawing view's data and its pending change: the pie's data as handed over last, the values on
// screen before an update (where the next one starts from, with their labels), the changes of an update
// handed over, and the eased values while it runs.
//
// An update goes Idle → Waiting (handed over: the passes draw the values it starts from) → Easing (the
// first kind of change that has values eases; the others show at once) → Idle (the data on screen).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OmbriPie/OmbriPieControl.h"
#include "data/PieData.h"

namespace kivo::detail {

// What eases in an update: a slice grows from nothing, shrinks to nothing, or moves from its old value.
enum class PieUpdateKind { None, Grow, Shrink, Move };

class PieValues {
public:
    enum class Stage { Idle, Waiting, Easing };
    using Kind = PieUpdateKind;
    using Changes = OmbriPieControl::ValueChanges;

    PieValues() : _data(std::make_shared<const PieData>()) {}

    // The pie's data as bound now. Outside an update the values on screen follow it, so the next
    // update starts from the screen whatever rebound it; an update ends at the data received last.
    void receive(std::shared_ptr<const PieData> data);
    const PieData& data() const { return *_data; }
    const std::shared_ptr<const PieData>& sharedData() const { return _data; }

    // An update handed over with the data it ends at: the passes draw the old values until it starts.
    void wait(Changes changes, std::shared_ptr<const PieData> data);
    // The start: the first kind of change that has values eases from the data as it stands; None
    // when nothing does (the update then simply ends).
    Kind start();
    // One frame of `kind`: each recorded slice of that kind written at `ease(change)`, the rest as
    // they end (or, for a shrink, as they were). The frame's sum is what it draws, so the slices always
    // fill exactly one turn. Nothing while no update eases.
    void frame(Kind kind, const std::function<double(double)>& ease);
    // The end: the data shows, and the next update starts from it.
    void end();

    Stage stage() const { return _stage; }
    Kind kind() const { return _kind; }
    bool isUpdating() const { return _stage != Stage::Idle; }

    // The values the view holds now, and their sum: the eased ones while an update runs, else the data.
    const std::vector<double>& values() const { return _stage == Stage::Easing ? _frame : _data->values(); }
    double sum() const { return _stage == Stage::Easing ? _frameSum : _data->sum(); }
    // The values a pass draws, and their sum: while an update waits, the ones it starts from.
    const std::vector<double>& drawn() const { return _stage == Stage::Waiting ? _preValues : values(); }
    double drawnSum() const { return _stage == Stage::Waiting ? absoluteSum(_preValues) : sum(); }
    // Whether a pass draws the slices laid out as before the update (the old pie, or a slice
    // shrinking out of it), so that they keep their old names.
    bool drawsOldLayout() const { return _stage == Stage::Waiting || (_stage == Stage::Easing && _kind == Kind::Shrink); }

    const std::vector<double>& preValues() const { return _preValues; }
    const std::vector<std::string>& preLabels() const { return _preLabels; }

private:
    std::shared_ptr<const PieData> _data;
    std::vector<double> _preValues;
    std::vector<std::string> _preLabels;
    Changes _changes;
    Stage _stage = Stage::Idle;
    Kind _kind = Kind::None;
    std::vector<double> _frame;
    double _frameSum = 0;
};

}  // namespace kivo::detail
