/*
 * Draw commands for single plot elements: a symbol marker, a bar, and a finance mark drawn either
 * as a candle or as a high-low line with open and close ticks. Each render is built with its
 * coordinates already in the engine's space and draws them only when execute is called. The base
 * render draws nothing. Every execute returns an empty value and does nothing without an engine.
 * The symbol's stroke settings stay on the engine after it draws, while the bar clears its clip
 * and the candle body restores the state it saved.
 */
#include "OmbriChart/BasePlotElementRender.h"

#include <algorithm>
#include <cmath>

#include "KivoCore/IKivoRenderEngine.h"
#include "KivoCore/KivoRenderState.h"
#include "plotters/SymbolStamp.h"

namespace {

using kivo::detail::CircleMarker;
using kivo::detail::SquareMarker;

// Both NaN and infinities count as a missing price or coordinate.
bool isValid(double v) { return std::isfinite(v); }

}  // namespace

plat::Value BasePlotElementRender::execute(const plat::Value&) { return {}; }

// ---- Symbol ----

DefaultPlotElementRender::DefaultPlotElementRender(std::shared_ptr<IKivoRenderEngine> engine, double x, double y,
                                                   double borderWidth, double symbolSize, std::optional<plat::Color> borderColor,
                                                   std::int64_t symbolMarker)
    : _renderEngine(std::move(engine)),
      _x(x),
      _y(y),
      _borderWidth(borderWidth),
      _symbolSize(symbolSize),
      _borderColor(borderColor),
      _symbolMarker(symbolMarker) {}

plat::Rect DefaultPlotElementRender::getSymbolRect() const {
    // The square is centred on (_x, _y). For example, size 10 at (50, 30) gives the rectangle (45,
    // 25, 10, 10).
    return {_x - _symbolSize / 2, _y - _symbolSize / 2, _symbolSize, _symbolSize};
}

plat::Value DefaultPlotElementRender::execute(const plat::Value&) {
    if (!_renderEngine) return {};
    auto& engine = *_renderEngine;
    // The stroke is set only for a positive border width; otherwise the engine's current stroke is
    // used.
    if (_borderWidth > 0) {
        engine.setStroke(_borderColor);
        engine.setStrokeThickness(_borderWidth);
    }
    // Markers other than circle and square draw nothing.
    if (_symbolMarker == CircleMarker) {
        engine.drawEllipse(_x, _y, _symbolSize, _symbolSize);
    } else if (_symbolMarker == SquareMarker) {
        const plat::Rect r = getSymbolRect();
        engine.drawRect(r.x(), r.y(), r.width(), r.height());
    }
    return {};
}

// ---- Bar ----

DefaultBarElementRender::DefaultBarElementRender(std::shared_ptr<IKivoRenderEngine> engine, double x, double y, double width,
                                                 double height)
    : _renderEngine(std::move(engine)), _x(x), _y(y), _width(width), _height(height) {}

plat::Value DefaultBarElementRender::execute(const plat::Value&) {
    if (!_renderEngine) return {};
    // The outline is clipped to the bar, so neighbouring bars never overlap by half a border.
    _renderEngine->setClipRect(_x, _y, _width, _height);
    _renderEngine->drawRect(_x, _y, _width, _height);
    _renderEngine->clearClipRect();
    return {};
}

// ---- Finance ----

DefaultFinanceElementRender::DefaultFinanceElementRender(std::shared_ptr<IKivoRenderEngine> engine, double x, double y, double w,
                                                         double hi, double lo, double open, double close, bool isCandle,
                                                         bool isRotated, bool isReversed)
    : _renderEngine(std::move(engine)),
      _x(x),
      _y(y),
      _w(w),
      _hi(hi),
      _lo(lo),
      _open(open),
      _close(close),
      _isCandle(isCandle),
      _isRotated(isRotated),
      _isReversed(isReversed) {}

plat::Value DefaultFinanceElementRender::execute(const plat::Value&) {
    if (!_renderEngine) return {};
    if (_isCandle)
        drawCandle(*_renderEngine);
    else
        drawMark(*_renderEngine);
    return {};
}

void DefaultFinanceElementRender::drawCandle(IKivoRenderEngine& engine) const {
    // Wicks need a body: a candle without open or close draws nothing.
    if (!isValid(_open) || !isValid(_close)) return;
    // The body spans mn to mx. For example, open 12 and close 9 give mn 9 and mx 12.
    const double mn = std::min(_open, _close);
    const double mx = mn + std::fabs(_open - _close);
    {
        // The body's rectangle clears the dash pattern; the wicks keep the look they had.
        const auto saved = engine.saveState();
        if (_isRotated)
            engine.drawRect(mn, _y - _w / 2, mx - mn, _w);
        else
            engine.drawRect(_x - _w / 2, mn, _w, mx - mn);
        engine.restoreState(saved);
    }
    // Upright: the upper wick leaves the body's top for the high (from the high down to the body's
    // bottom on a reversed axis). Rotated: the same along X.
    auto line = [&](double from, double to) {
        if (_isRotated)
            engine.drawLine(from, _y, to, _y);
        else
            engine.drawLine(_x, from, _x, to);
    };
    // Upright, the smaller screen Y is the body's upper edge; rotated, the larger X is. For
    // example, upright with open 12, close 9, high 4 and low 15, the wicks run from 9 to 4 and
    // from 12 to 15.
    const double upperStart = _isRotated ? mx : mn, lowerStart = _isRotated ? mn : mx;
    if (isValid(_hi)) {
        // On a reversed axis each wick is drawn from the price to the far edge of the body. For
        // example, a high at 20 with the body at 9 to 12 gives a line from 20 to 12.
        if (_isReversed)
            line(_hi, lowerStart);
        else
            line(upperStart, _hi);
    }
    if (isValid(_lo)) {
        if (_isReversed)
            line(_lo, upperStart);
        else
            line(lowerStart, _lo);
    }
}

void DefaultFinanceElementRender::drawMark(IKivoRenderEngine& engine) const {
    // Rotated: the high-low line runs along X at _y. The open tick reaches half the width towards
    // smaller Y and the close tick the same distance towards larger Y.
    if (_isRotated) {
        if (isValid(_hi) && isValid(_lo)) engine.drawLine(_lo, _y, _hi, _y);
        if (isValid(_open)) engine.drawLine(_open, _y - _w / 2, _open, _y);
        if (isValid(_close)) engine.drawLine(_close, _y + _w / 2, _close, _y);
        return;
    }
    // Upright: a vertical high-low line, with the open tick to its left and the close tick to its
    // right, each half the width long.
    if (isValid(_hi) && isValid(_lo)) engine.drawLine(_x, _lo, _x, _hi);
    if (isValid(_open)) engine.drawLine(_x - _w / 2, _open, _x, _open);
    if (isValid(_close)) engine.drawLine(_x, _close, _x + _w / 2, _close);
}
