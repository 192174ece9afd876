// The calendar's layout pass: header, weekday row, body and scroll view frames, the pages' places
// along the paging axis, their dates, and the weekday row's texts and offers to the application.

#include <algorithm>

#include "calendar/PageRing.h"

#include "KivoCalendar/KivoCalendar.h"
#include "KivoCalendar/KivoCalendarDayOfWeekSlotLoadingEventArgs.h"
#include "KivoCalendar/KivoCalendarDecadeView.h"
#include "KivoCalendar/KivoCalendarHeaderView.h"
#include "KivoCalendar/KivoCalendarMonthView.h"
#include "KivoCalendar/KivoCalendarYearView.h"
#include "Platform/ui/label.h"
#include "Platform/ui/scroll_view.h"

namespace {

using kivo::detail::offsetBy;

// Month and decade keep three pages along the paging axis; year keeps one. Only the content size
// uses this.
constexpr std::int64_t PagesInRing = 3;

// Weekday numbers run from 1; 1 and 7 count as weekend in the args offered to the delegate.
bool isWeekend(std::int64_t weekday) { return weekday == 1 || weekday == 7; }

}  // namespace

// ---- Weekday row ----

std::vector<std::string> KivoCalendar::_getWeekdaySymbols() const {
    auto calendar = _dateUtil->calendarInUse();
    // The very short or full symbols are used for those formats; any other format gets the short
    // ones.
    const auto& names = _dayOfWeekFormat == KivoCalendarDayOfWeekFormatVeryShort ? calendar->veryShortStandaloneWeekdaySymbols()
                        : _dayOfWeekFormat == KivoCalendarDayOfWeekFormatFull    ? calendar->standaloneWeekdaySymbols()
                                                                                 : calendar->shortStandaloneWeekdaySymbols();
    // Rotates the names so the row starts at _firstDayOfWeek, counted from 1. With first day 2,
    // names 2 to 7 come first and name 1 moves to the end. Values outside 1 to the symbol count
    // give iterators outside the vector.
    std::vector<std::string> rotated(names.begin() + (_firstDayOfWeek - 1), names.end());
    rotated.insert(rotated.end(), names.begin(), names.begin() + (_firstDayOfWeek - 1));
    return rotated;
}

void KivoCalendar::_initWeekdayLabels() {
    // Old labels leave the body first, so rebuilding never stacks two rows.
    for (const auto& view : _weekdayLabels) view->removeFromSuperview();
    _weekdayLabels.clear();
    for (const std::string& symbol : _getWeekdaySymbols()) {
        auto label = plat::Label::create();
        label->setText(symbol);
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setFont(_dayOfWeekFont);
        label->setTextColor(dayOfWeekTextColor());
        label->setBackgroundColor(_dayOfWeekBackgroundColor);
        _weekdayLabels.push_back(label);
        // The labels are children of the body view, not of the scroll view.
        _bodyView->addSubview(label);
    }
}

void KivoCalendar::applyWeekdayTexts() {
    auto symbols = _getWeekdaySymbols();
    // Only texts change. Views swapped in from the template fail the Label cast and are skipped,
    // and any surplus label or symbol is left as it is.
    for (std::size_t i = 0; i < _weekdayLabels.size() && i < symbols.size(); ++i)
        if (auto label = std::dynamic_pointer_cast<plat::Label>(_weekdayLabels[i])) label->setText(symbols[i]);
}

void KivoCalendar::layoutWeekdayRow() {
    auto self = sharedAs<KivoCalendar>();
    // The delegate may change the row while it is offered a view: the count is read again each step.
    for (std::size_t i = 0; i < _weekdayLabels.size(); ++i) {
        auto view = _weekdayLabels[i];
        std::int64_t weekday = _firstDayOfWeek + static_cast<std::int64_t>(i);
        // The weekday number wraps past the week's end. With 7 days, first day 3 and i = 5 give 8,
        // which wraps to 1.
        if (weekday > DaysPerWeek) weekday -= DaysPerWeek;
        if (auto d = delegate()) {
            auto args = std::make_shared<KivoCalendarDayOfWeekSlotLoadingEventArgs>(weekday, isWeekend(weekday), view);
            // A delegate that returns true has handled the slot, so the template is not asked.
            if (d->dayOfWeekSlotLoading(self, args->dayOfWeek(), args->isWeekend(), args->dayOfWeekSlot())) continue;
        }
        if (!_dayOfWeekSlotTemplate) continue;
        // The template gets the position from 1 and the slot's current frame, not the weekday
        // number.
        auto replacement = _dayOfWeekSlotTemplate->getView(static_cast<std::int64_t>(i) + 1, view->frame());
        // Nothing is swapped when the template gives no view or the same view. The size check
        // covers a row that shrank while the delegate was called.
        if (!replacement || replacement == view || i >= _weekdayLabels.size()) continue;
        view->removeFromSuperview();
        _weekdayLabels[i] = replacement;
        _bodyView->insertSubview(replacement, i);
    }
}

// ---- Layout pass ----

void KivoCalendar::layoutSubviews() {
    const auto alive = keepAlive();
    KivoView::layoutSubviews();
    // A new frame marks the header and scroll view so layoutFrames sizes them again for it.
    if (frame() != _previousFrame) {
        _previousFrame = frame();
        markForLayout(*_headerView, true);
        markForLayout(*_scrollView, true);
    }
    auto self = sharedAs<KivoCalendar>();
    // The delegate is told before layoutFrames runs, so frames it reads are those of the previous
    // pass.
    if (auto d = delegate()) d->rendered(self);
    // The row is offered to the delegate only after the delegate-assignment flag is set and while
    // labels exist.
    if (_delegateAssignmentFlag && !_weekdayLabels.empty()) layoutWeekdayRow();
    layoutFrames();
}

void KivoCalendar::layoutFrames() {
    // A positive _xfCalendarSize width or height overrides the frame on that axis.
    const double W = _xfCalendarSize.width > 0 ? _xfCalendarSize.width : frame().width();
    const double H = _xfCalendarSize.height > 0 ? _xfCalendarSize.height : frame().height();
    // R is the height of both the header and the weekday row, capped at MaxBandHeight.
    const double R = std::min(MaxBandHeight, H / BandHeightDivisor);

    if (_headerView->tag() == -1) {
        if (_headerView->frame() == plat::Rect{}) _headerView->setFrame({0, 0, W, R});
        _headerView->setTag(0);
    }
    // An unmarked scroll view skips the rest, so page dates are not reloaded on every pass.
    if (_scrollView->tag() != -1) return;

    if (_scrollView->frame() == plat::Rect{}) {
        // h is the header height, 0 when the header is hidden. r, the row height, applies only in
        // month mode. With H = 400, R = 40 and a header, month mode puts the scroll view at y 40
        // and 320 high; year mode puts it at y 0 and 360 high.
        const double h = _showHeader ? R : 0;
        const bool monthMode = _viewMode != KivoCalendarViewModeYear && _viewMode != KivoCalendarViewModeDecade;
        const double n = static_cast<double>(_weekdayLabels.size());
        for (std::size_t i = 0; i < _weekdayLabels.size(); ++i)
            _weekdayLabels[i]->setFrame(monthMode ? plat::Rect{i * W / n, 0, W / n, R} : plat::Rect{});
        const double r = monthMode ? R : 0;
        _bodyView->setFrame({0, h, W, H - h});
        _scrollView->setFrame({0, r, W, H - h - r});
        _scrollView->setContentInset({});
    }

    // The current page sits at the origin, with next one step after and prev one step before. The
    // year view has a single page.
    const plat::Size step = _getScrollViewOffset();
    const plat::Rect page{0, 0, _scrollView->frame().width(), _scrollView->frame().height()};
    _monthViewCurrent->setFrame(page);
    _monthViewNext->setFrame(offsetBy(page, step, 1));
    _monthViewPrev->setFrame(offsetBy(page, step, -1));
    _yearViewCurrent->setFrame(page);
    _decadeViewCurrent->setFrame(page);
    _decadeViewNext->setFrame(offsetBy(page, step, 1));
    _decadeViewPrev->setFrame(offsetBy(page, step, -1));

    // All three page kinds are reloaded, whatever the mode.
    _reloadMonthView();
    _reloadYearView();
    _reloadDecadeView();
    _scrollView->setContentSize(_getScrollViewContentSize());
    // Cleared after the content size is set, so later passes skip this block until the view is
    // marked again.
    _scrollView->setTag(0);
}

// ---- Pages ----

void KivoCalendar::_updateMonthView(const std::shared_ptr<KivoCalendarMonthView>& view, std::int64_t index) {
    const auto alive = keepAlive();
    // index counts months from _displayDate.
    view->setMonthDate(_dateUtil->getDateByAddingMonths(index, _displayDate));
}

void KivoCalendar::_updateYearView(const std::shared_ptr<KivoCalendarYearView>& view, std::int64_t index) {
    const auto alive = keepAlive();
    view->setYearDate(_dateUtil->getDateByAddingYears(index, _displayDate));
}

void KivoCalendar::_updateDecadeView(const std::shared_ptr<KivoCalendarDecadeView>& view, std::int64_t index) {
    const auto alive = keepAlive();
    // Decade pages step by whole decades from _displayDate.
    view->setDecadeDate(_dateUtil->getDateByAddingYears(KivoCalendarDecadeView::YearsPerDecade * index, _displayDate));
}

void KivoCalendar::_reloadMonthView() {
    const auto alive = keepAlive();
    // Month pages are offset by _currentViewIndex, while decade pages always use 0 and ±1.
    _updateMonthView(_monthViewCurrent, _currentViewIndex);
    _updateMonthView(_monthViewNext, _currentViewIndex + 1);
    _updateMonthView(_monthViewPrev, _currentViewIndex - 1);
}

void KivoCalendar::_reloadYearView() {
    const auto alive = keepAlive();
    _updateYearView(_yearViewCurrent, _currentViewIndex);
}

void KivoCalendar::_reloadDecadeView() {
    const auto alive = keepAlive();
    _updateDecadeView(_decadeViewCurrent, 0);
    _updateDecadeView(_decadeViewNext, 1);
    _updateDecadeView(_decadeViewPrev, -1);
}

double KivoCalendar::_getScrollViewWidth() const {
    // The page length along the paging axis is the distance a slide covers.
    return _orientation == KivoCalendarOrientationVertical ? _scrollView->frame().height() : _scrollView->frame().width();
}

plat::Size KivoCalendar::_getScrollViewOffset() const {
    if (_orientation == KivoCalendarOrientationVertical) return {0, _scrollView->frame().height()};
    return {_scrollView->frame().width(), 0};
}

plat::Size KivoCalendar::_getScrollViewContentSize() const {
    // Every mode other than year, unknown codes included, gets three pages.
    const double n = _viewMode == KivoCalendarViewModeYear ? 1 : PagesInRing;
    const plat::Size size = _scrollView->frame().size;
    if (_orientation == KivoCalendarOrientationVertical) return {size.width, n * size.height};
    return {n * size.width, size.height};
}

double KivoCalendar::_getScrollViewContentOffset() const {
    const plat::Point offset = _scrollView->contentOffset();
    // Only the paging coordinate is returned.
    return _orientation == KivoCalendarOrientationVertical ? offset.y : offset.x;
}

void KivoCalendar::_switchMonthViews() {
    const plat::Rect current = _monthViewCurrent->frame(), next = _monthViewNext->frame();
    // further is true when the current page lies beyond the next page along the paging axis; the
    // two are then swapped. Unknown orientations never swap.
    const bool further = _orientation == KivoCalendarOrientationHorizontal ? current.x() > next.x()
                         : _orientation == KivoCalendarOrientationVertical ? current.y() > next.y()
                                                                           : false;
    if (further) std::swap(_monthViewCurrent, _monthViewNext);
}
