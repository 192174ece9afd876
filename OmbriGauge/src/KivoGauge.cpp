// The gauge's set-up, value model, properties, events and the helpers its subclasses share.
// The drawing pass and the animations are in KivoGaugeAnimation.cpp, the gestures in KivoGaugeInput.cpp.

#include "OmbriGauge/KivoGauge.h"

#include <cmath>

#include "KivoCore/KivoAnimation.h"
#include "KivoCore/KivoAnimationDriver.h"
#include "KivoCore/KivoEasing.h"
#include "KivoCore/KivoIOSValueFormatter.h"
#include "KivoCore/KivoObservableArray.h"
#include "KivoCore/KivoRenderEngine.h"
#include "OmbriGauge/KivoGaugeRange.h"
#include "Platform/graphics/font.h"
#include "Platform/runtime/timer.h"
#include "Platform/ui/gestures.h"

namespace {

constexpr const char* DefaultFontFamily = "HelveticaNeue";
// Assigned as a new string: GCC 12 reports a false overlap for assigning a literal at -O3.
constexpr const char* DefaultFormat = "D";

// The platform's name of a face: the family with a weight or style suffix.
std::string fontName(const plat::Font& font) {
    const bool bold = font.isBold(), italic = font.isItalic();
    std::string name = font.family;
    // Example: a bold, italic font of family F is named "F-BoldItalic"; a plain one is just "F".
    name.append(bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "");
    return name;
}

// Rejects NaN, infinities, zero and negatives.
bool isUsableFontSize(double size) { return std::isfinite(size) && size > 0; }

}  // namespace

// ---- Set-up ----

KivoGauge::~KivoGauge() {
    if (_startTimer) _startTimer->invalidate();
    if (_driver) _driver->stop();
}

// KivoView's set-up runs before initInternals, so the gauge's defaults are applied to a view that
// is already set up; a subclass that overrides initInternals sends initialization itself to get
// the base defaults.
void KivoGauge::initialize() {
    KivoView::initialize();
    initInternals();
}

void KivoGauge::initialization() {
    // sharedAs, and later weak_ptr and shared_from_this, need the gauge to be owned by a
    // shared_ptr already, as createGauge arranges before anything else touches it.
    auto self = sharedAs<KivoGauge>();
    _panUpdateFlag = false;
    _face = KivoGaugeRange::create(self);
    _face->setColor(DEFAULT_FACE_COLOR);
    _faceBorderColor = DEFAULT_FACE_BORDER_COLOR;
    _faceBorderWidth = DEFAULT_FACE_BORDER_WIDTH;
    _pointer = KivoGaugeRange::create(self);
    // The pointer band starts empty (max equal to min), so value() reads the band's start until
    // setValue moves its max.
    _pointer->setMax(_pointer->min());
    _pointer->setColor(DEFAULT_POINTER_COLOR);

    _minOpacity = _maxOpacity = DEFAULT_LABEL_OPACITY;
    _minFontSize = _maxFontSize = DEFAULT_FONTSIZE;
    _valueFontSize = DEFAULT_VALUE_FONTSIZE;
    _minFont = _maxFont = DEFAULT_FONT;
    _valueFont = DEFAULT_VALUE_FONT;
    _minFontColor = _maxFontColor = _valueFontColor = plat::Color::black();
    _renderEngine = KivoRenderEngine::create();

    // Any scheduled start or running animation is dropped before the plot state below is zeroed,
    // so no old tick can write into the fresh state.
    _stopAnimation();
    _plotTime = _animatedPointerValue = _pointerValueBeforeUpdate = 0;
    _isValueChanged = false;

    _easingType = KivoEasing::EaseOutBounce();
    _oldValue = 0;
    _isReadOnly = true;
    _step = 1.0;
    _thickness = 0.8;
    _format = std::string(DefaultFormat);
    _valueFormatter = std::make_shared<KivoIOSValueFormatter>();
    _showText = KivoGaugeShowTextNone;
    _showRanges = true;
    _isAnimated = true;
    _ranges = std::make_shared<KivoObservableArray>();
    _loadAnimation = std::make_shared<KivoAnimation>();
    _updateAnimation = std::make_shared<KivoAnimation>();
    _firstLoad = true;
    _scale = 1.0;
    _previousScale = 0;
    _faceBorderDashes.clear();
    _gaugeTapped = std::make_shared<KivoEvent>();
    _gaugeValueChanged = std::make_shared<KivoEvent>();
    _gaugeRendered = std::make_shared<KivoEvent>();

    // A gauge's face is laid out for its size: a new size needs a new picture, not a stretched one.
    setContentMode(plat::ViewContentMode::Redraw);

    // The gauge holds its recognisers, and each recogniser holds its closure, so a strong capture
    // would form a cycle gauge → recogniser → closure → gauge; the weak one lets a gesture
    // arriving after the gauge is gone do nothing.
    std::weak_ptr<KivoGauge> weak = self;
    const std::weak_ptr<plat::GestureRecognizerDelegate> asDelegate = self;
    _tapRecognizer = plat::TapGestureRecognizer::create([weak](plat::GestureRecognizer& r) {
        if (auto gauge = weak.lock()) gauge->respondToTapGesture(r);
    });
    _pinchRecognizer = plat::PinchGestureRecognizer::create([weak](plat::GestureRecognizer& r) {
        if (auto gauge = weak.lock()) gauge->respondToPinchGesture(r);
    });
    _panRecognizer = plat::PanGestureRecognizer::create([weak](plat::GestureRecognizer& r) {
        if (auto gauge = weak.lock()) gauge->respondToPanGesture(r);
    });
    const std::shared_ptr<plat::GestureRecognizer> recognizers[] = {_tapRecognizer, _pinchRecognizer, _panRecognizer};
    for (const auto& r : recognizers) {
        r->setDelegate(asDelegate);
        addGestureRecognizer(r);
    }

    // Before the first load completes, a change to the ranges needs no redraw of its own, because
    // that first pass draws whatever the collection holds by then.
    _rangesHandler = KivoEventBlock([weak](const std::shared_ptr<KivoEventContainer>&) {
        auto gauge = weak.lock();
        if (gauge && !gauge->_firstLoad) gauge->invalidate();
    });
    _addRangesHandler();
}

void KivoGauge::_addRangesHandler() {
    // The gauge is passed as the owner, so removal must pass the same block and the same gauge; a
    // collection without a changed event is left unsubscribed.
    if (_ranges && _ranges->collectionChanged()) _ranges->collectionChanged()->addHandler(_rangesHandler, shared_from_this());
}

void KivoGauge::_removeRangesHandler() {
    if (_ranges && _ranges->collectionChanged()) _ranges->collectionChanged()->removeHandler(_rangesHandler, shared_from_this());
}

// ---- Value model ----

namespace {

// v at the nearest multiple of a positive finite step (halves away from zero). Any other step leaves v
// as it is, and so does a multiple that cannot be computed: beside a subnormal step the count of steps
// passes the double range, beside a huge one the multiple itself may.
double roundedToStep(double v, double step) {
    if (!(std::isfinite(step) && step > 0)) return v;
    // Example: v = 7.4, step = 0.5 → 14.8 steps → rounds to 15 → 7.5; v = −1.25, step = 0.5 → −2.5
    // → −3 → −1.5.
    const double steps = std::round(v / step);
    const double rounded = step * steps;
    return std::isfinite(steps) && std::isfinite(rounded) ? rounded : v;
}

}  // namespace

double KivoGauge::value() const { return _pointer->max(); }

void KivoGauge::setValue(double v) {
    // Holds the gauge alive while the event and the delegate run, so a handler that drops its last
    // reference does not end it mid-call.
    const auto alive = keepAlive();
    const double current = _pointer->max();
    if (std::isnan(v) || v == current) return;
    const double lo = min(), hi = max();
    // Rounding is applied only when the scale spans more than one step; with min 0, max 1 and step
    // 1, a value of 0.3 is kept as 0.3. With min 0, max 100 and step 1, 42.6 becomes 43.
    if (hi - lo > _step) v = roundedToStep(v, _step);
    v = clamp(v, lo, hi);
    // What rounding and clamping leave unchanged is no change at all: no event, no animation.
    if (std::isnan(v) || v == current) return;
    // oldValue is taken before the pointer moves, so handlers of the event and delegate see the
    // previous value there and the new one in value().
    _oldValue = current;
    _pointer->setMax(v);
    // Marks the change for the animation state, so the redraw requested below can animate from the
    // old value.
    _isValueChanged = true;
    raiseGaugeValueChanged();
    if (auto d = delegate()) d->valueChanged(sharedAs<KivoGauge>(), value());
    invalidate();
}

void KivoGauge::_applyValue(double v) {
    const auto alive = keepAlive();
    if (std::isnan(v)) return;
    // Unlike setValue, rounding here does not depend on the scale's span: with min 0, max 1 and
    // step 1, 0.3 becomes 0 and then setValue(0).
    v = roundedToStep(v, _step);
    setValue(clamp(v, min(), max()));
}

double KivoGauge::min() const { return _face->min(); }

void KivoGauge::setMin(double min) {
    if (std::isnan(min) || min == _face->min()) return;
    _face->setMin(min);
    invalidate();
}

double KivoGauge::max() const { return _face->max(); }

void KivoGauge::setMax(double max) {
    if (std::isnan(max) || max == _face->max()) return;
    _face->setMax(max);
    invalidate();
}

void KivoGauge::setOrigin(double origin) {
    // A NaN origin is always stored and redrawn, because NaN never equals the stored origin
    // anyway.
    if (!std::isnan(origin) && origin == _origin) return;
    _origin = origin;
    invalidate();
}

void KivoGauge::setThickness(double thickness) {
    if (std::isnan(thickness)) return;
    // An out-of-range thickness is clamped before the equality test, so 1.5 when the stored value
    // is 1 changes nothing.
    thickness = clamp(thickness, 0, 1);
    if (thickness == _thickness) return;
    _thickness = thickness;
    invalidate();
}

double KivoGauge::getPercent(double v) const {
    const double lo = min(), hi = max();
    // Example: min 10, max 20, v 15 → 0.5; v 25 → 1.5, clamped to 1. A NaN v or an infinite span
    // yields NaN here and returns 0.
    const double p = hi > lo ? (v - lo) / (hi - lo) : 0;
    if (std::isnan(p)) return 0;
    return clamp(p, 0, 1);
}

double KivoGauge::clamp(double v, double lo, double hi) {
    if (std::isnan(v)) return v;
    // Upper bound first, lower bound second: clamp(5, 10, 0) lowers 5 to 0, then raises it to 10.
    if (!std::isnan(hi) && v > hi) v = hi;
    if (!std::isnan(lo) && v < lo) v = lo;
    return v;
}

plat::Color KivoGauge::getColor(std::int64_t rgb) {
    // Only the low 24 bits are read, one byte per channel: 0x102030 → (16, 32, 48).
    return plat::Color::rgb255(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                               static_cast<int>(rgb & 0xFF));
}

plat::Font KivoGauge::getDescriptor(const plat::Dictionary& attributes) const { return plat::fontFromAttributes(attributes); }

std::string KivoGauge::formatDecimal(double value) const {
    const auto alive = keepAlive();
    // A missing formatter, or one that returns no text, yields an empty string rather than a
    // number.
    if (!_valueFormatter) return {};
    return _valueFormatter->format(plat::Value(value), _format).value_or("");
}

plat::Color KivoGauge::getPointerColor(double v) {
    // With the ranges drawn, the pointer keeps its own colour; only with them hidden does it take
    // a range's colour, forced opaque.
    if (_showRanges) return pointerColor();
    const auto range = _narrowestRangeHolding(v);
    return range ? range->color().withAlpha(1.0) : pointerColor();
}

std::shared_ptr<KivoGaugeRange> KivoGauge::_narrowestRangeHolding(double v) const {
    std::shared_ptr<KivoGaugeRange> best;
    for (std::size_t i = 0; i < _ranges->count(); ++i) {
        auto range = _ranges->objectAtIndexAs<KivoGaugeRange>(i);
        // Bounds are inclusive and null entries are skipped; a NaN v matches no range, since both
        // comparisons fail.
        if (!range || !(range->min() <= v && v <= range->max())) continue;
        // Strict < keeps the earlier of two equal spans. Example: ranges [0,100] and [40,60] with
        // v = 50 → [40,60].
        if (!best || range->max() - range->min() < best->max() - best->min()) best = range;
    }
    return best;
}

// ---- Bands ----

void KivoGauge::setFace(std::shared_ptr<KivoGaugeRange> face) {
    if (!face || face == _face) return;
    _face = std::move(face);
    invalidate();
}

void KivoGauge::setPointer(std::shared_ptr<KivoGaugeRange> pointer) {
    if (!pointer || pointer == _pointer) return;
    _pointer = std::move(pointer);
    invalidate();
}

void KivoGauge::setRanges(std::shared_ptr<KivoObservableArray> ranges) {
    if (!ranges || ranges == _ranges) return;
    // The old collection is unsubscribed first; otherwise its changes would still redraw this
    // gauge after the switch.
    _removeRangesHandler();
    _ranges = std::move(ranges);
    _addRangesHandler();
    invalidate();
}

void KivoGauge::setShowRanges(bool show) {
    if (show == _showRanges) return;
    _showRanges = show;
    invalidate();
}

plat::Color KivoGauge::faceColor() const { return _face->color(); }

void KivoGauge::setFaceColor(const plat::Color& color) { _face->setColor(color); }

void KivoGauge::setFaceColor(const plat::ColorObject& color) {
    // The shared white object stands for "no colour chosen": the face keeps its own.
    if (!color || color.isSameObject(plat::sharedWhiteColor())) return;
    setFaceColor(*color);
}

void KivoGauge::setFaceBorderColor(const plat::Color& color) {
    // The colour is kept in the gauge and also pushed to the current face band, so the gauge's
    // copy is what later comparisons use.
    if (color == _faceBorderColor) return;
    _faceBorderColor = color;
    _face->setBorderColor(color);
    invalidate();
}

void KivoGauge::setFaceBorderWidth(double width) {
    if (std::isnan(width) || width == _faceBorderWidth) return;
    _faceBorderWidth = width;
    _face->setBorderWidth(width);
    invalidate();
}

void KivoGauge::setFaceBorderDashes(std::vector<double> dashes) {
    if (dashes == _faceBorderDashes) return;
    _faceBorderDashes = std::move(dashes);
    invalidate();
}

plat::Color KivoGauge::pointerColor() const { return _pointer->color(); }

void KivoGauge::setPointerColor(const plat::Color& color) { _pointer->setColor(color); }

double KivoGauge::pointerThickness() const { return _pointer->thickness(); }

void KivoGauge::setPointerThickness(double thickness) { _pointer->setThickness(thickness); }

void KivoGauge::setAnimColor(std::optional<plat::Color> color) {
    if (color == _animColor) return;
    _animColor = color;
    invalidate();
}

// ---- Texts ----

void KivoGauge::setShowText(std::int64_t showText) {
    if (showText == _showText) return;
    _showText = showText;
    invalidate();
}

void KivoGauge::setShowValue(bool show) {
    // Only the value bit is touched: with showText 2 (min/max), true gives 3 and false leaves 2.
    setShowText(show ? (_showText | KivoGaugeShowTextValue) : (_showText & ~std::int64_t{KivoGaugeShowTextValue}));
}

void KivoGauge::setShowMinMax(bool show) {
    setShowText(show ? (_showText | KivoGaugeShowTextMinMax) : (_showText & ~std::int64_t{KivoGaugeShowTextMinMax}));
}

namespace {

// A font setter's work: stores a usable, different font and its size; true when it stored.
bool storeFont(plat::Font& field, double& size, const plat::Font& font) {
    // The size field follows the font, so size and font never disagree after a font is set.
    if (!font.hasUsableSize() || font == field) return false;
    field = font;
    size = font.size;
    return true;
}

// A size setter's work: the default family at a usable, different size; true when it stored.
bool storeFontSize(plat::Font& field, double& size, double newSize) {
    if (!isUsableFontSize(newSize) || newSize == size) return false;
    size = newSize;
    // A new size replaces the whole font with the default family, dropping any weight or style of
    // the previous font.
    field = plat::Font(DefaultFontFamily, newSize);
    return true;
}

bool storeColor(plat::Color& field, const plat::Color& color) {
    if (color == field) return false;
    field = color;
    return true;
}

bool storeOpacity(double& field, double opacity) {
    // Any non-NaN opacity is stored as given; there is no clamping to 0…1 here.
    if (std::isnan(opacity) || opacity == field) return false;
    field = opacity;
    return true;
}

}  // namespace

void KivoGauge::setMinFont(const plat::Font& font) {
    if (storeFont(_minFont, _minFontSize, font)) invalidate();
}
void KivoGauge::setMaxFont(const plat::Font& font) {
    if (storeFont(_maxFont, _maxFontSize, font)) invalidate();
}
void KivoGauge::setValueFont(const plat::Font& font) {
    if (storeFont(_valueFont, _valueFontSize, font)) invalidate();
}
void KivoGauge::setMinFontSize(double size) {
    if (storeFontSize(_minFont, _minFontSize, size)) invalidate();
}
void KivoGauge::setMaxFontSize(double size) {
    if (storeFontSize(_maxFont, _maxFontSize, size)) invalidate();
}
void KivoGauge::setValueFontSize(double size) {
    if (storeFontSize(_valueFont, _valueFontSize, size)) invalidate();
}

std::string KivoGauge::minFontName() const { return fontName(_minFont); }
std::string KivoGauge::maxFontName() const { return fontName(_maxFont); }
std::string KivoGauge::valueFontName() const { return fontName(_valueFont); }

// Every family resolves to an installed face here, so only an empty name names no font.
void KivoGauge::setMinFontName(const std::string& name) {
    // The current size is kept, so only the face changes; the new font still passes through
    // setMinFont's checks.
    if (!name.empty()) setMinFont(plat::Font::named(name, _minFont.size));
}
void KivoGauge::setMaxFontName(const std::string& name) {
    if (!name.empty()) setMaxFont(plat::Font::named(name, _maxFont.size));
}
void KivoGauge::setValueFontName(const std::string& name) {
    if (!name.empty()) setValueFont(plat::Font::named(name, _valueFont.size));
}

void KivoGauge::setMinFontColor(const plat::Color& color) {
    if (storeColor(_minFontColor, color)) invalidate();
}
void KivoGauge::setMaxFontColor(const plat::Color& color) {
    if (storeColor(_maxFontColor, color)) invalidate();
}
void KivoGauge::setValueFontColor(const plat::Color& color) {
    if (storeColor(_valueFontColor, color)) invalidate();
}
void KivoGauge::setMinOpacity(double opacity) {
    if (storeOpacity(_minOpacity, opacity)) invalidate();
}
void KivoGauge::setMaxOpacity(double opacity) {
    if (storeOpacity(_maxOpacity, opacity)) invalidate();
}

void KivoGauge::setFormat(const std::string& format) {
    if (format == _format) return;
    _format = format;
    invalidate();
}

void KivoGauge::setValueFormatter(std::shared_ptr<IKivoValueFormatter> formatter) {
    if (!formatter || formatter == _valueFormatter) return;
    _valueFormatter = std::move(formatter);
    invalidate();
}

void KivoGauge::setEasingType(KivoEasePtr easing) {
    if (easing == _easingType) return;
    _easingType = std::move(easing);
    invalidate();
}

// ---- Geometry ----

void KivoGauge::setRectGauge(std::shared_ptr<KivoRect> rect) {
    if (!rect) return;
    _rectGauge = std::move(rect);
    invalidate();
}

void KivoGauge::setFrame(const plat::Rect& frame) {
    KivoView::setFrame(frame);
    // rectGauge is rebuilt from every new frame, which also requests a redraw through
    // setRectGauge.
    setRectGauge(KivoRect::create(frame.x(), frame.y(), frame.width(), frame.height()));
}

void KivoGauge::layoutSubviews() {
    const plat::Rect f = frame();
    // rectGauge is refreshed from the current frame on each layout, so it follows size changes
    // that arrive through layout rather than through setFrame.
    setRectGauge(KivoRect::create(f.x(), f.y(), f.width(), f.height()));
}

// ---- Events and delegate ----

void KivoGauge::setStrongDelegate(std::shared_ptr<KivoGaugeDelegate> delegate) {
    _strongDelegate = std::move(delegate);
    // The weak delegate points at the retained one, so delegate() returns it for as long as the
    // strong reference is kept.
    _delegate = _strongDelegate;
}

void KivoGauge::raiseGaugeTapped(const std::shared_ptr<KivoPoint>& point) {
    // The tapped point travels as the event's arguments; events that are null (gaugeRendering by
    // default) are simply not raised.
    if (_gaugeTapped) _gaugeTapped->raise(shared_from_this(), std::make_shared<KivoPointEventArgs>(point));
}

void KivoGauge::raiseGaugeRendering() {
    if (_gaugeRendering) _gaugeRendering->raise(shared_from_this(), nullptr);
}

void KivoGauge::raiseGaugeRendered() {
    if (_gaugeRendered) _gaugeRendered->raise(shared_from_this(), nullptr);
}

void KivoGauge::raiseGaugeValueChanged() {
    if (_gaugeValueChanged) _gaugeValueChanged->raise(shared_from_this(), nullptr);
}

// ---- Helpers of the subclasses ----

plat::Size KivoGauge::_measure(const std::string& text, const plat::Font& font) {
    // Sets the engine's current font as a side effect, so anything drawn through the engine
    // afterwards uses this font until it is set again.
    _renderEngine->setFont(font);
    auto size = _renderEngine->measureString(text);
    return {size->width(), size->height()};
}

double KivoGauge::_halfDiagonal(const std::string& text, const plat::Font& font) {
    const plat::Size s = _measure(text, font);
    // Half the box's diagonal, √((w/2)² + (h/2)²): a 30 × 40 box gives √(225 + 400) = 25.
    return std::sqrt(s.width * s.width / 4 + s.height * s.height / 4);
}

plat::Color KivoGauge::_bandFill(const std::shared_ptr<KivoGaugeRange>& range) {
    if (range != _pointer) return range->color();
    // Only the pointer band uses animColor; without it, the fill is computed for the pointer's end
    // value, so with the ranges hidden it follows the range holding the current value.
    return _animColor ? *_animColor : getPointerColor(_pointer->max());
}

const std::vector<double>& KivoGauge::_bandDashes(const std::shared_ptr<KivoGaugeRange>& range) const {
    // The face's dashes come from the gauge's own setting, so setFaceBorderDashes applies even
    // though the face band keeps its own list.
    return range == _face ? _faceBorderDashes : range->borderDashes();
}
