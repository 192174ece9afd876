/*
 * Builds a table row from a content view holding one label, or two for styles other than Default,
 * with an optional background view, a selection background and a separator line along the bottom
 * edge. `initialize` creates the subviews once, the setters adjust them, and `layoutSubviews`
 * sizes them all to the bounds and places the labels by style. `activeSelectedBackground` chooses
 * between the caller's selection background and the default one, and none when the style is None
 * and no view was given. `updateSelectionBackground` puts the chosen view in or out just below the
 * content view as selection and highlight change. In front-to-back order: the separator, the
 * content view, the selection background, then the plain background at index 0.
 */
#include "Platform/ui/table_view_cell.h"

#include <algorithm>

#include "Platform/graphics/context.h"
#include "Platform/graphics/text.h"
#include "Platform/ui/label.h"

namespace plat {

namespace {

// Room the separator's view takes above the cell's bottom edge: the line is drawn along that edge,
// inside the cell, as whole pixels (half a point is one, one and a half or two of them as the
// screen's scale has it), and the view's drawing is held inside its bounds.
constexpr double SeparatorRoom = 1;

// The line under a cell: a line, so that it covers whole pixels as every line does, rather than a
// box half a point high, which would cover parts of two pixels wherever it is not on a boundary.
class SeparatorLine : public View {
public:
    static std::shared_ptr<SeparatorLine> create() { return initialized(std::shared_ptr<SeparatorLine>(new SeparatorLine)); }
    void setColor(std::optional<Color> color) {
        _color = color;
        setNeedsDisplay();
    }
    // Nothing is drawn without a color. The stroke runs half its thickness above the bottom edge,
    // so all of it falls inside the bounds.
    void drawRect(Context& context, const Rect&) override {
        if (!_color) return;
        const Rect b = bounds();
        const double y = b.maxY() - TableViewCell::SeparatorThickness / 2;
        context.setStrokeColor(*_color);
        context.setLineWidth(TableViewCell::SeparatorThickness);
        context.strokeLine({b.x(), y}, {b.maxX(), y});
    }

private:
    // It starts with an empty frame; the cell's `layoutSubviews` sizes it.
    SeparatorLine() : View({}) {}
    std::optional<Color> _color;
};

}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    return initialized(std::shared_ptr<TableViewCell>(new TableViewCell(style, std::move(reuseIdentifier))));
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({}), _style(style), _reuseIdentifier(std::move(reuseIdentifier)) {}

void TableViewCell::initialize() {
    View::initialize();
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    _contentView = View::create();
    addSubview(_contentView);
    _textLabel = Label::create();
    _textLabel->setFont(Font::system(TextFontSize));
    _contentView->addSubview(_textLabel);
    // The Default style gets no detail label; only the Subtitle and Value branches of
    // `layoutSubviews` use one.
    if (_style != TableViewCellStyle::Default) {
        _detailTextLabel = Label::create();
        // Subtitle gets a smaller black detail, the other styles `DetailTextColor`, and Value1
        // right-aligns the detail.
        const bool subtitle = _style == TableViewCellStyle::Subtitle;
        _detailTextLabel->setFont(Font::system(subtitle ? SubtitleFontSize : TextFontSize));
        _detailTextLabel->setTextColor(subtitle ? Color::black() : DetailTextColor);
        if (_style == TableViewCellStyle::Value1) _detailTextLabel->setTextAlignment(TextAlignment::Right);
        _contentView->addSubview(_detailTextLabel);
    }
    // The default selection background is created here but only added to the cell while it is
    // selected or highlighted.
    _defaultSelectedBackground = View::create();
    _defaultSelectedBackground->setBackgroundColor(DefaultSelectedBackgroundColor);
    auto separator = SeparatorLine::create();
    separator->setColor(_separatorColor);
    // The separator takes no touches.
    separator->setUserInteractionEnabled(false);
    _separator = std::move(separator);
    addSubview(_separator);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (_backgroundView) _backgroundView->removeFromSuperview();
    _backgroundView = std::move(view);
    // Index 0 puts the background view behind every other subview.
    if (_backgroundView) insertSubview(_backgroundView, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    // The view being replaced is taken out first, since the active selection background can
    // change.
    if (auto old = activeSelectedBackground()) old->removeFromSuperview();
    _selectedBackgroundView = std::move(view);
    updateSelectionBackground();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    // Changing the style can switch the active view to none, so the current one is removed first.
    if (auto old = activeSelectedBackground()) old->removeFromSuperview();
    _selectionStyle = style;
    updateSelectionBackground();
}

std::shared_ptr<View> TableViewCell::activeSelectedBackground() const {
    // A caller's view wins over the style; the None style only turns off the default view.
    if (_selectedBackgroundView) return _selectedBackgroundView;
    return _selectionStyle == TableViewCellSelectionStyle::None ? nullptr : _defaultSelectedBackground;
}

void TableViewCell::setSelected(bool selected, bool) {
    // Setting an unchanged state does nothing; the animation flag is ignored.
    if (selected == _selected) return;
    _selected = selected;
    updateSelectionBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateSelectionBackground();
}

void TableViewCell::updateSelectionBackground() {
    auto background = activeSelectedBackground();
    if (!background) return;
    // With neither selected nor highlighted, the background leaves the view tree.
    if (!(_selected || _highlighted)) {
        background->removeFromSuperview();
        return;
    }
    // Above the plain background, below the content.
    const auto& subs = subviews();
    const auto content = std::find(subs.begin(), subs.end(), _contentView);
    // Inserting at the content view's index places the background just below it.
    if (background->superview().get() != this) insertSubview(background, static_cast<std::size_t>(content - subs.begin()));
    background->setFrame(bounds());
}

void TableViewCell::setSeparatorInset(EdgeInsets inset) {
    _separatorInset = inset;
    setNeedsLayout();
}

void TableViewCell::setSeparatorColor(std::optional<Color> color) {
    _separatorColor = color;
    // The cast holds because `initialize` always stores a `SeparatorLine` here.
    std::static_pointer_cast<SeparatorLine>(_separator)->setColor(color);
    // An empty color hides the separator.
    _separator->setHidden(!color);
}

void TableViewCell::prepareForReuse() {
    // A reused cell starts neither selected nor highlighted.
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    _contentView->setFrame(b);
    if (_backgroundView) _backgroundView->setFrame(b);
    // The selection background is framed only while it is one of the cell's subviews.
    if (auto background = activeSelectedBackground(); background && background->superview().get() == this) {
        background->setFrame(b);
    }
    // Worked example: width 320 with insets of 15 left and 0 right gives a separator at x 15, 305
    // wide. The width never goes below zero.
    _separator->setFrame({b.x() + _separatorInset.left, b.maxY() - SeparatorRoom,
                          std::max(0.0, b.width() - _separatorInset.left - _separatorInset.right), SeparatorRoom});
    // The separator stays above backgrounds inserted later.
    bringSubviewToFront(_separator.get());

    const double margin = DefaultSeparatorInset.left;
    const Rect content = b.insetBy(margin, 0);
    switch (_style) {
        case TableViewCellStyle::Subtitle: {
            const double h1 = fontMetrics(_textLabel->font()).lineHeight;
            const double h2 = fontMetrics(_detailTextLabel->font()).lineHeight;
            // The two lines and the gap between them are centered vertically as one block.
            const double top = content.y() + (content.height() - h1 - LabelSpacing - h2) / 2;
            _textLabel->setFrame({content.x(), top, content.width(), h1});
            _detailTextLabel->setFrame({content.x(), top + h1 + LabelSpacing, content.width(), h2});
            break;
        }
        case TableViewCellStyle::Value1:
        case TableViewCellStyle::Value2: {
            // Worked example with content 300 wide: Value1 splits it 150 and 150, Value2 100 and
            // 200.
            const double split = _style == TableViewCellStyle::Value1 ? content.width() / 2 : content.width() / 3;
            _textLabel->setFrame({content.x(), content.y(), split, content.height()});
            _detailTextLabel->setFrame({content.x() + split, content.y(), content.width() - split, content.height()});
            break;
        }
        default:
            _textLabel->setFrame(content);
            break;
    }
}

}  // namespace plat
