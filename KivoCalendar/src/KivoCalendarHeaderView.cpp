// The calendar's header: building, layout of the buttons and the title strip, the titles of the
// current and neighbouring pages, the title slide of a page move, the title tap and the animated
// change of view mode.
//
// Sections: construction · look · layout · titles · slide · title tap and mode change.

#include "KivoCalendar/KivoCalendarHeaderView.h"

#include <algorithm>

#include "KivoCalendar/KivoCalendar.h"
#include "KivoCalendar/KivoCalendarDecadeView.h"
#include "KivoCalendar/KivoCalendarHeaderLoadingEventArgs.h"
#include "KivoCalendar/KivoCalendarViewModeAnimation.h"
#include "KivoCore/IKivoValueFormatter.h"
#include "KivoCore/KivoAnimation.h"
#include "KivoCore/KivoDataType.h"
#include "KivoCore/KivoEasing.h"
#include "KivoCore/KivoEvent.h"
#include "KivoCore/KivoRenderEngine.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/runtime/async_semaphore.h"
#include "Platform/ui/gestures.h"
#include "Platform/ui/label.h"
#include "Platform/ui/scroll_view.h"
#include "calendar/BodyZoom.h"
#include "calendar/LocaleLanguage.h"
#include "calendar/PageRing.h"

namespace {

// Tag value for the title strip meaning its frame and title places must be set again at the next
// layoutSubviews. A tag of 0 means the strip is laid out. The value is written by initialize,
// layoutSubviews and refresh.
constexpr std::int64_t MarkedForLayout = -1;
// Each of the two zoom halves in changeViewModeAsync lasts this share of the animation's duration.
// For example, a duration of 0.4 gives two halves of 0.2.
constexpr double HalfOfModeChange = 0.5;
// The zoom of a change between month and decade: out of almost nothing, in to full size.
constexpr double FarZoomFirst = 0.1;
// This pair stays in force for any change that is not one of the adjacent-mode pairs listed in
// changeViewModeAsync, such as month to decade or decade to month.
constexpr double FarZoomSecond = 1.0;

// Japanese and Chinese readers read the month title year first, whatever the month pattern says: the
// language the user reads counts, not the locale the dates are formatted in.
bool readsYearFirst() {
    const std::string language = kivo::detail::firstPreferredLanguage();
    // The comparison is exact, so only a language returned as exactly "ja" or "zh" gets year-first
    // titles.
    return language == "ja" || language == "zh";
}

}  // namespace

// ---- Construction ----

std::shared_ptr<KivoCalendarHeaderView> KivoCalendarHeaderView::create(const plat::Rect& frame) {
    return initialized(std::shared_ptr<KivoCalendarHeaderView>(new KivoCalendarHeaderView(frame)));
}

KivoCalendarHeaderView::~KivoCalendarHeaderView() = default;

void KivoCalendarHeaderView::initialize() {
    plat::View::initialize();
    // Set only here, so a later change of preferred language reaches titleFormat only in a newly
    // built header.
    _isEnglish = !readsYearFirst();
    // The count starts at zero, so a step parked by acquireAfter in the decade tap runs only after
    // endViewModeChange signals.
    _semaphore = std::make_shared<plat::dispatch::AsyncSemaphore>(0);

    // The strip moves only with the pages, never by dragging.
    _headerScrollView = plat::ScrollView::create();
    // Paging is on but scrolling is off. The strip moves only through setContentOffset, from
    // layoutSubviews, headerAnimationTask and headerAnimationFinished.
    _headerScrollView->setPagingEnabled(true);
    _headerScrollView->setBounces(true);
    _headerScrollView->setBackgroundColor(plat::Color::clear());
    _headerScrollView->setShowsHorizontalScrollIndicator(false);
    _headerScrollView->setShowsVerticalScrollIndicator(false);
    _headerScrollView->setScrollEnabled(false);
    _headerScrollView->setDelaysContentTouches(false);
    _headerScrollView->setCanCancelContentTouches(true);
    // Marked so the first layoutSubviews gives the strip its frame and places the three titles.
    _headerScrollView->setTag(MarkedForLayout);
    addSubview(_headerScrollView);

    // All three titles start with one look. setKivoCalendar, setHeaderTextColor and setHeaderFont
    // later change all three together, so they stay alike.
    for (auto* label : {&_headerCurrent, &_headerNext, &_headerPrev}) {
        *label = plat::Label::create();
        (*label)->setTextAlignment(plat::TextAlignment::Center);
        (*label)->setFont(plat::Font::system(DefaultTitleSize, plat::FontWeight::Semibold));
        (*label)->setBackgroundColor(plat::Color::clear());
        _headerScrollView->addSubview(*label);
    }

    // The button and tap callbacks hold only a weak reference, so the controls owned by this view
    // do not keep it alive. After the view is gone, a press does nothing.
    std::weak_ptr<KivoCalendarHeaderView> weak = sharedAs<KivoCalendarHeaderView>();
    _btnPrev = KivoCalendarHeaderButton::create(false);
    _btnNext = KivoCalendarHeaderButton::create(true);
    _btnPrev->addTarget(
        [weak](plat::Control&) {
            if (auto self = weak.lock()) self->_selectPrevView();
        },
        plat::ControlEventTouchUpInside);
    _btnNext->addTarget(
        [weak](plat::Control&) {
            if (auto self = weak.lock()) self->_selectNextView();
        },
        plat::ControlEventTouchUpInside);
    addSubview(_btnPrev);
    addSubview(_btnNext);

    auto tap = plat::TapGestureRecognizer::create([weak](plat::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        // Only a recognized tap acts. Its location is taken in this view's coordinates, the same
        // space as the strip frame it is tested against.
        if (self && recognizer.state() == plat::GestureRecognizerState::Recognized)
            self->_respondToTapGesture(recognizer.locationInView(self.get()));
    });
    // Touches still reach the buttons while the tap is being recognized.
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap);
}

// ---- Look ----

void KivoCalendarHeaderView::setKivoCalendar(const std::shared_ptr<KivoCalendar>& calendar) {
    // Setting the same calendar again does nothing. A null calendar is stored but leaves colors,
    // fonts and buttons as they were.
    if (calendar == _kivoCalendar.lock()) return;
    _kivoCalendar = calendar;
    if (!calendar) return;
    setBackgroundColor(calendar->headerBackgroundColor());
    for (const auto& label : {_headerCurrent, _headerNext, _headerPrev}) {
        label->setTextColor(calendar->headerTextColor());
        // A calendar without a header font leaves the labels' current font in place.
        if (calendar->headerFont()) label->setFont(*calendar->headerFont());
    }
    for (const auto& button : {_btnPrev, _btnNext}) {
        button->setKivoCalendar(calendar);
        button->setHidden(!calendar->showNavigationButtons());
    }
}

void KivoCalendarHeaderView::setHeaderTextColor(const plat::Color& color) {
    // The three labels always share one color, so checking the current title is enough to skip a
    // repeat.
    if (color == _headerCurrent->textColor()) return;
    for (const auto& label : {_headerCurrent, _headerNext, _headerPrev}) label->setTextColor(color);
    updateButtonTextColor();
}

void KivoCalendarHeaderView::setHeaderFont(const std::optional<plat::Font>& font) {
    // An empty optional keeps the present font rather than resetting it.
    if (!font || *font == _headerCurrent->font()) return;
    for (const auto& label : {_headerCurrent, _headerNext, _headerPrev}) label->setFont(*font);
}

void KivoCalendarHeaderView::setHeaderMonthFormat(const std::optional<std::string>& format) {
    // The format is only stored: shown titles keep their text until the next setHeaderDate or
    // _setHeaderText. An empty optional keeps the previous format.
    if (format) _monthFormat = *format;
}

void KivoCalendarHeaderView::setShowNavigationButtons(bool show) {
    // Both buttons always change together, so the prev button's state stands for both.
    if (_btnPrev->isHidden() == !show) return;
    _btnPrev->setHidden(!show);
    _btnNext->setHidden(!show);
}

void KivoCalendarHeaderView::updateButtonTextColor() {
    // This only asks the buttons to redraw. No color is passed to them here.
    _btnPrev->setNeedsDisplay();
    _btnNext->setNeedsDisplay();
}

// ---- Layout ----

bool KivoCalendarHeaderView::isVertical() const {
    auto calendar = kivoCalendar();
    // Without a calendar the header lays out horizontally.
    return calendar && calendar->orientation() == KivoCalendarOrientationVertical;
}

double KivoCalendarHeaderView::_getHeaderScrollViewWidth() const {
    const plat::Rect& f = _headerScrollView->frame();
    // This is the length of one title along the paging axis. headerAnimationTask slides the strip
    // by exactly this distance.
    return isVertical() ? f.height() : f.width();
}

plat::Size KivoCalendarHeaderView::_getHeaderScrollViewOffset() const {
    const plat::Rect& f = _headerScrollView->frame();
    // One step along the paging axis. layoutSubviews puts the next title one step after the
    // current one and the prev title one step before it.
    return isVertical() ? plat::Size{0, f.height()} : plat::Size{f.width(), 0};
}

plat::Size KivoCalendarHeaderView::_getHeaderScrollViewContentSize() const {
    const plat::Size size = _headerScrollView->frame().size;
    // The content is three titles long along the paging axis and one title across.
    return isVertical() ? plat::Size{size.width, 3 * size.height} : plat::Size{3 * size.width, size.height};
}

void KivoCalendarHeaderView::layoutSubviews() {
    plat::View::layoutSubviews();
    const double W = frame().width(), H = frame().height();
    // Each button takes one share of the width and the strip takes TitleShares of them. The prev
    // button sits at x 0, the strip starts at its right edge, and the next button follows the
    // strip.
    const double share = W / WidthShares;
    _btnPrev->setFrame({0, 0, share, H});
    // A new frame clears and marks the strip, so the block below sizes it again. Without this, a
    // resized header would keep the old strip width.
    if (frame() != _previousFrame) {
        _previousFrame = frame();
        _headerScrollView->setTag(MarkedForLayout);
        _headerScrollView->setFrame({});
    }
    if (_headerScrollView->tag() == MarkedForLayout) {
        // Only an empty strip frame is replaced. A strip frame set elsewhere while marked is kept,
        // and only the titles inside it are placed again.
        if (_headerScrollView->frame() == plat::Rect{}) {
            _headerScrollView->setFrame({_btnPrev->frame().maxX(), 0, share * TitleShares, H});
            _headerScrollView->setContentInset({});
        }
        const plat::Size step = _getHeaderScrollViewOffset();
        const plat::Rect title{0, 0, _headerScrollView->frame().width(), _headerScrollView->frame().height()};
        _headerCurrent->setFrame(title);
        _headerNext->setFrame(kivo::detail::offsetBy(title, step, 1));
        _headerPrev->setFrame(kivo::detail::offsetBy(title, step, -1));
        _headerScrollView->setContentSize(_getHeaderScrollViewContentSize());
        // The title origin is (0,0), so the strip shows the current title and any slide in
        // progress is undone.
        _headerScrollView->setContentOffset(title.origin);
        // Cleared so later passes reuse these frames until a frame change or refresh marks the
        // strip again.
        _headerScrollView->setTag(0);
    }
    // Set on every pass from the strip's frame, so the button follows the strip even in passes
    // that did not rebuild it.
    _btnNext->setFrame({_headerScrollView->frame().maxX(), 0, share, H});
}

void KivoCalendarHeaderView::refresh() {
    // Forces a full strip rebuild at the next layout and formats the titles again. Before any args
    // exist, setHeaderDate receives nullopt, which clears _headerDate and returns.
    _headerScrollView->setTag(MarkedForLayout);
    _headerScrollView->setFrame({});
    setNeedsLayout();
    setHeaderDate(_args ? _args->date() : std::nullopt);
}

// ---- Titles ----

const std::string& KivoCalendarHeaderView::title() const { return _headerCurrent->text(); }

std::string KivoCalendarHeaderView::titleFormat(std::int64_t viewMode) const {
    // Every mode other than month, decade and unknown codes included, gets YearFormat.
    if (viewMode != KivoCalendarViewModeMonth) return YearFormat;
    // _monthFormat is used for readers who do not read year first; EastAsianMonthFormat is used
    // otherwise.
    return _isEnglish ? _monthFormat : EastAsianMonthFormat;
}

std::string KivoCalendarHeaderView::formatValue(KivoOptionalDate date) const {
    auto calendar = kivoCalendar();
    // Formats with the calendar's current view mode, whatever page the date is for. A missing
    // calendar, date or formatter, or a formatter that returns nothing, gives an empty string.
    if (!calendar || !date || !calendar->valueFormatter()) return {};
    return calendar->valueFormatter()
        ->format(plat::Value(*date), titleFormat(calendar->viewMode()), KivoDataTypeDate)
        .value_or("");
}

std::string KivoCalendarHeaderView::_getDecadeViewHeader(KivoOptionalDate date, std::int64_t index) const {
    auto calendar = kivoCalendar();
    if (!calendar || !date) return {};
    auto year = calendar->dateUtil()->getYearFromDate(date);
    if (!year) return {};
    // Shifts the year by index decades, then rounds down to the decade start by integer division.
    // If YearsPerDecade is 10, year 2023 with index 1 gives 2033/10*10 = 2030, and index -1 gives
    // 2010.
    const std::int64_t first = (*year + KivoCalendarDecadeView::YearsPerDecade * index) / KivoCalendarDecadeView::YearsPerDecade *
                               KivoCalendarDecadeView::YearsPerDecade;
    // The range includes both ends, for example "2030-2039" when YearsPerDecade is 10.
    return std::to_string(first) + "-" + std::to_string(first + KivoCalendarDecadeView::YearsPerDecade - 1);
}

void KivoCalendarHeaderView::onHeaderLoading(const std::shared_ptr<KivoCalendarHeaderLoadingEventArgs>& args) {
    auto calendar = kivoCalendar();
    // The event is raised only when it exists and has at least one handler. A handler may set a
    // header on the args, and _setHeaderText then shows it.
    if (!calendar || !calendar->headerLoading()) return;
    auto handlers = calendar->headerLoading()->handlers();
    if (!handlers || handlers->empty()) return;
    calendar->headerLoading()->raise(calendar, args);
}

void KivoCalendarHeaderView::setHeaderDate(KivoOptionalDate date) {
    _headerDate = date;
    auto calendar = kivoCalendar();
    if (!calendar || !_headerDate) return;
    // Fresh args with no header on each call, so a text given for an earlier date never sticks to
    // a new one.
    _args = std::make_shared<KivoCalendarHeaderLoadingEventArgs>(_headerDate, calendar->viewMode(), std::nullopt);
    bool answered = false;
    if (auto delegate = calendar->delegate()) {
        // The delegate is offered the built-in text together with the mode and date. A text it
        // returns becomes the header, and the event is then not raised.
        std::optional<std::string> own = calendar->viewMode() == KivoCalendarViewModeDecade
                                             ? _getDecadeViewHeader(_args->date(), 0)
                                             : formatValue(_headerDate);
        if (auto answer = delegate->handleHeaderLoading(calendar, own, _args->viewMode(), _args->date())) {
            _args->setHeader(*answer);
            answered = true;
        }
    }
    // The event is raised only when there is no delegate or the delegate returned nothing.
    if (!answered) onHeaderLoading(_args);
    _setHeaderText(_args->date());
    updateButtonTextColor();
}

void KivoCalendarHeaderView::_setHeaderText(KivoOptionalDate date) {
    auto calendar = kivoCalendar();
    if (!calendar) return;
    // Args are made here only when none exist yet; otherwise this reuses the ones setHeaderDate
    // made.
    if (!_args) _args = std::make_shared<KivoCalendarHeaderLoadingEventArgs>(date, calendar->viewMode(), std::nullopt);
    const std::int64_t mode = calendar->viewMode();
    // A text the application gave wins over the built-in one.
    if (!_args->header())
        _args->setHeader(mode == KivoCalendarViewModeDecade ? _getDecadeViewHeader(date, 0) : formatValue(date));
    _headerCurrent->setText(*_args->header());

    const KivoDateUtil& util = *calendar->dateUtil();
    // The neighbouring titles are always built in. The delegate and the event only ever set the
    // current title.
    if (mode == KivoCalendarViewModeDecade) {
        // The neighbouring decade titles use index +1 and -1, one whole decade either side.
        _headerNext->setText(_getDecadeViewHeader(date, 1));
        _headerPrev->setText(_getDecadeViewHeader(date, -1));
    } else if (mode == KivoCalendarViewModeYear) {
        // The same formatter as the current title: one language in one header.
        _headerNext->setText(formatValue(util.getDateByAddingYears(1, date)));
        _headerPrev->setText(formatValue(util.getDateByAddingYears(-1, date)));
    } else {
        // Month mode and any other code step by one month either side.
        _headerNext->setText(formatValue(util.getDateByAddingMonths(1, date)));
        _headerPrev->setText(formatValue(util.getDateByAddingMonths(-1, date)));
    }
}

// ---- Slide ----

void KivoCalendarHeaderView::headerAnimationTask(double t, bool next) {
    auto calendar = kivoCalendar();
    // Without a navigation animation the strip does not slide. It changes only at
    // headerAnimationFinished.
    if (!calendar || !calendar->navigateAnimation()) return;
    const auto& animation = *calendar->navigateAnimation();
    const double P = _getHeaderScrollViewWidth();
    // Eases from 0 to one title length in the move's direction. t is the time since the start
    // delay ended. For a 200-wide strip halfway through, a linear easing gives 100 for next and
    // -100 for previous.
    const double v = KivoEasingUtil::ease(animation.easing(), t, 0, next ? P : -P, animation.duration());
    // Only the paging coordinate is replaced; the other keeps its value.
    plat::Point offset = _headerScrollView->contentOffset();
    if (isVertical())
        offset.y = v;
    else
        offset.x = v;
    _headerScrollView->setContentOffset(offset);
}

void KivoCalendarHeaderView::headerAnimationFinished(bool next) {
    // The offset goes back to the origin before turnRing moves the three labels by one step in the
    // move's direction.
    _headerScrollView->setContentOffset({0, 0});
    kivo::detail::turnRing(_headerCurrent, _headerNext, _headerPrev, _getHeaderScrollViewOffset(), next ? 1 : -1);
}

// ---- Title tap and mode change ----

void KivoCalendarHeaderView::_selectPrevView() {
    auto calendar = kivoCalendar();
    // A disabled calendar ignores the buttons. moveAdjacent may still refuse the move itself.
    if (calendar && calendar->isEnabled()) calendar->selectAdjacentView(-1);
}

void KivoCalendarHeaderView::_selectNextView() {
    auto calendar = kivoCalendar();
    if (calendar && calendar->isEnabled()) calendar->selectAdjacentView(1);
}

void KivoCalendarHeaderView::_respondToTapGesture(plat::Point location) {
    auto calendar = kivoCalendar();
    if (!calendar || !calendar->isEnabled() || !calendar->showHeader()) return;
    // Only taps inside the title strip count, so taps on the buttons' areas are ignored here.
    if (!_headerScrollView->frame().contains(location)) return;
    // A tap in the middle of a change would start a second one, and a second waiter on the decade road.
    if (isChangingViewMode()) return;
    // Month changes to year, and year changes to decade. Decade goes to year and then month in two
    // steps. Other codes do nothing.
    switch (calendar->viewMode()) {
        case KivoCalendarViewModeMonth:
            changeViewModeAsync(KivoCalendarViewModeYear, _headerDate);
            break;
        case KivoCalendarViewModeYear:
            changeViewModeAsync(KivoCalendarViewModeDecade, _headerDate);
            break;
        case KivoCalendarViewModeDecade: {
            // _isSignal makes the first change's endViewModeChange release the semaphore.
            // _waitingForModeChange marks that the second step is parked.
            _isSignal = true;
            _waitingForModeChange = true;
            changeViewModeAsync(KivoCalendarViewModeYear, _headerDate);
            // No thread waits: the second change is parked until the first one signals.
            std::weak_ptr<KivoCalendarHeaderView> weak = sharedAs<KivoCalendarHeaderView>();
            _semaphore->acquireAfter(0, [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->_waitingForModeChange = false;
                // _headerDate is read when the step runs, so the month page shows the header date
                // as it stands after the year step.
                self->changeViewModeAsync(KivoCalendarViewModeMonth, self->_headerDate);
            });
            break;
        }
        default:
            break;
    }
}

void KivoCalendarHeaderView::applyViewMode(std::int64_t mode, KivoOptionalDate date, plat::Date titleDate) {
    auto calendar = kivoCalendar();
    if (!calendar) return;
    // The mode is set first, then the display and highlight dates, then the title. The highlight
    // moves only when a date is given.
    calendar->setViewMode(mode);
    if (date) {
        calendar->setDisplayDate(date);
        calendar->setHighlightDate(*date);
    }
    // titleDate is the date asked for, or the display date as it was when the change started.
    _setHeaderText(titleDate);
}

void KivoCalendarHeaderView::endViewModeChange() {
    // Signals only for a change started on the decade road. Clearing the flag afterwards means
    // each decade tap releases its parked step once.
    if (_isSignal) _semaphore->signal();
    _isSignal = false;
}

void KivoCalendarHeaderView::changeViewModeAsync(std::int64_t mode, KivoOptionalDate date) {
    auto calendar = kivoCalendar();
    if (!calendar) return;
    // The same mode changes nothing and does not call endViewModeChange; only the display date
    // moves.
    if (mode == calendar->viewMode()) {
        if (date) calendar->setDisplayDate(date);
        return;
    }
    const plat::Date titleDate = date.value_or(calendar->displayDate());
    const auto& animation = calendar->viewModeAnimation();
    // Without animation the change applies at once and still ends, so a parked decade step is
    // released.
    if (!calendar->isAnimated() || !animation) {
        applyViewMode(mode, date, titleDate);
        endViewModeChange();
        return;
    }

    const double k = animation->scaleFactor();
    const std::int64_t from = calendar->viewMode();
    double first = FarZoomFirst, second = FarZoomSecond;
    // Any non-zero animationMode gives 1 then 1/k for every pair. In mode 0 with k = 2, month to
    // year or year to decade gives 0.5 then 2, and the reverse gives 2 then 0.5.
    if (animation->animationMode() != 0) {
        first = 1;
        second = 1 / k;
    } else if ((from == KivoCalendarViewModeMonth && mode == KivoCalendarViewModeYear) ||
               (from == KivoCalendarViewModeYear && mode == KivoCalendarViewModeDecade)) {
        first = 1 / k;
        second = k;
    } else if ((from == KivoCalendarViewModeDecade && mode == KivoCalendarViewModeYear) ||
               (from == KivoCalendarViewModeYear && mode == KivoCalendarViewModeMonth)) {
        first = k;
        second = 1 / k;
    }

    auto body = calendar->bodyView();
    // Without a body view there is nothing to zoom, so the change applies and ends at once.
    if (!body) {
        applyViewMode(mode, date, titleDate);
        endViewModeChange();
        return;
    }
    const double half = animation->duration() * HalfOfModeChange;
    // Raised before the zoom starts and lowered in its last callback. It is not lowered if the
    // view is gone by then.
    ++_runningModeChanges;
    std::weak_ptr<KivoCalendarHeaderView> weak = sharedAs<KivoCalendarHeaderView>();
    // applyViewMode runs from the first callback, and the count and endViewModeChange run from the
    // second. Both callbacks hold only a weak reference.
    kivo::detail::zoomBodyInTwoHalves(
        body, half, animation->startDelay(), first, second, 0,
        [weak, mode, date, titleDate] {
            if (auto self = weak.lock()) self->applyViewMode(mode, date, titleDate);
        },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            --self->_runningModeChanges;
            self->endViewModeChange();
        });
}
