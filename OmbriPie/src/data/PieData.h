#pragma once
// The values and labels of one binding, with the sum of their magnitudes taken from them once. It never
// changes after it is made: the pie owns it and hands the same one to its drawing view, so the two can
// never disagree on the values or their sum.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kivo::detail {

struct PieTestAccess;

// The sum of the magnitudes: a slice's share of the turn is its magnitude over this.
inline double absoluteSum(const std::vector<double>& values) {
    double s = 0;
    for (const double v : values) s += std::abs(v);
    return s;
}

class PieData {
public:
    PieData() = default;
    PieData(std::vector<double> values, std::vector<std::string> labels)
        : _values(std::move(values)), _labels(std::move(labels)), _sum(absoluteSum(_values)) {}

    // One signed value per slice.
    const std::vector<double>& values() const { return _values; }
    // One label per value.
    const std::vector<std::string>& labels() const { return _labels; }
    // The sum of the magnitudes of the values.
    double sum() const { return _sum; }

private:
    // The tests hand a sum no values could give, to see that the pass refuses it.
    friend struct PieTestAccess;

    std::vector<double> _values;
    std::vector<std::string> _labels;
    double _sum = 0;
};

}  // namespace kivo::detail
