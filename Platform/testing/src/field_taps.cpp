#include "Platform/testing/field_taps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>

#include "Platform/foundation/utf16.h"
#include "Platform/graphics/image.h"
#include "Platform/testing/touches.h"
#include "Platform/ui/text_field.h"
#include "Platform/ui/window.h"

namespace plat::testing {

namespace {

// The caret's middle for each position of the field's text, in bounds coordinates.
std::vector<double> caretsOf(const TextField& field) {
    std::vector<double> out;
    const std::int64_t length = utf16Length(field.text());
    for (std::int64_t p = 0; p <= length; ++p) out.push_back(field.caretRectForPosition(p).midX());
    return out;
}

std::string at(double x) {
    std::ostringstream out;
    out << "tap at " << x;
    return out.str();
}

}  // namespace

std::vector<std::string> codePoints(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string> mixedDirectionLines(unsigned seed, int count) {
    static const auto latin = codePoints("abcdefghkmnopqrstuvwxyzHLW");
    static const auto hebrew = codePoints("אבגדהזחטכמנסעפצקרשתםן");
    // Without lam and alef, which join into one glyph.
    static const auto arabic = codePoints("بتثجحخدذرزسشصضطظعغفقكمنهي");
    static const auto digits = codePoints("0123456789");
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto word = [&](const std::vector<std::string>& letters, int lo, int hi) {
        std::string w;
        for (int n = pick(lo, hi); n > 0; --n) w += letters[static_cast<std::size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
        return w;
    };
    std::vector<std::string> out;
    while (static_cast<int>(out.size()) < count) {
        // Words alternate in direction from a random first one, so both directions meet; a
        // right-to-left word may have a number beside it (before or after, sometimes touching).
        const int words = pick(2, 4);
        bool rightToLeft = pick(0, 1);
        std::string line;
        for (int w = 0; w < words; ++w, rightToLeft = !rightToLeft) {
            if (w) line += ' ';
            if (!rightToLeft) {
                line += word(latin, 2, 5);
                continue;
            }
            const std::string letters = word(pick(0, 1) ? hebrew : arabic, 2, 4);
            const std::string number = pick(0, 1) ? word(digits, 1, 3) : "";
            const std::string gap = pick(0, 2) ? " " : "";
            line += pick(0, 1) ? letters + (number.empty() ? "" : gap + number) : (number.empty() ? "" : number + gap) + letters;
        }
        out.push_back(line);
    }
    return out;
}

double halfWidestCharacter(const TextField& field) {
    // A joining letter in each of its forms: alone, and joined on either side or both.
    constexpr std::string_view Joiner = "\u200D";
    double widest = 0;
    for (const std::string& c : codePoints(field.text()))
        for (const std::string& form : {c, std::string(Joiner) + c, c + std::string(Joiner), std::string(Joiner) + c + std::string(Joiner)})
            widest = std::max(widest, measureText(form, field.font()).width);
    return widest / 2;
}

void checkTapsAcrossLine(const TextField& field, TableFailures& failures, const std::string& what, double step) {
    const std::vector<double> carets = caretsOf(field);
    const auto [lo, hi] = std::minmax_element(carets.begin(), carets.end());
    const double half = halfWidestCharacter(field), y = field.textRectForBounds(field.bounds()).midY();
    // A hair more than half, for a tap just inside the wider character beside a caret.
    constexpr double Slack = 0.05;
    for (double x = *lo; x <= *hi + 1e-9; x += step) {
        const std::int64_t p = field.closestPositionToPoint({x, y});
        const double caret = field.caretRectForPosition(p).midX();
        double nearest = std::numeric_limits<double>::infinity();
        for (const double c : carets) nearest = std::min(nearest, std::fabs(c - x));
        failures.check(::testing::AssertionResult(std::fabs(caret - x) <= std::min(half, nearest) + Slack)
                           << "gave position " << p << ", its caret at " << caret << " (half a character is " << half
                           << ", the nearest caret " << nearest << " away)",
                       what + ", " + at(x));
    }
}

void checkTappedCaretsDrawn(const std::shared_ptr<Window>& window, TextField& field, double scale, TableFailures& failures,
                            const std::string& what, double step) {
    const std::vector<double> carets = caretsOf(field);
    const auto [lo, hi] = std::minmax_element(carets.begin(), carets.end());
    const double half = halfWidestCharacter(field);
    const Rect text = field.textRectForBounds(field.bounds());
    const Rect line = field.convertRectToView(text, window.get());
    Touches touches(window);
    for (double x = *lo; x <= *hi + 1e-9; x += step) {
        // Far enough apart in time that no two taps make a double tap.
        touches.wait(1).tap(field.convertPointToView({x, text.midY()}, window.get()));
        const std::shared_ptr<Image> picture = window->renderImage(scale);
        // The caret's columns: the field's tint, far bluer than the text's ink and the background.
        const int x0 = std::max(0, static_cast<int>(line.x() * scale)),
                  x1 = std::min(picture->pixelWidth(), static_cast<int>(std::ceil(line.maxX() * scale)));
        const int y = static_cast<int>(line.midY() * scale);
        int first = -1, last = -1;
        for (int px = x0; px < x1; ++px) {
            const std::uint32_t c = picture->rawPixel(px, y);
            const int r = static_cast<int>(c >> 16 & 0xff), b = static_cast<int>(c & 0xff);
            if (b - r <= 80) continue;
            if (first < 0) first = px;
            last = px;
        }
        if (first < 0) {
            failures.check(::testing::AssertionFailure() << "no caret drawn", what + ", " + at(x));
            continue;
        }
        const double drawn = (first + last + 1) / 2.0 / scale - line.x() + text.x();
        // Half a pixel more for where the caret's edges fall.
        failures.check(::testing::AssertionResult(std::fabs(drawn - x) <= half + 0.5 / scale)
                           << "caret drawn at " << drawn << " (half a character is " << half << ")",
                       what + ", " + at(x));
    }
}

}  // namespace plat::testing
