// The grid's look and behaviour accessors that only read or store a setting; those that check or
// derive a value are with the grid.
#include "GridInternals.h"
#include "GridState.h"
#include "look/GridSettings.h"

#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/log.h"
#include "Platform/foundation/text_excerpt.h"

using kivo::detail::changeAndInvalidate;
using kivo::detail::changeFont;
using kivo::detail::changeFontName;
using kivo::detail::changeLook;

// Every getter in this file reads straight from the settings object that _state hands out. Each
// colour setter passes the settings field itself, by reference, to changeLook along with the new
// value, instead of assigning it here.
plat::Color OmbriGrid::frozenCellsBorderColor() const { return _state->settings().frozenCellsBorderColor; }

void OmbriGrid::setFrozenCellsBorderColor(plat::Color c) { changeLook(*this, _state->settings().frozenCellsBorderColor, c); }

plat::Color OmbriGrid::textColor() const { return _state->settings().textColor; }

void OmbriGrid::setTextColor(plat::Color c) { changeLook(*this, _state->settings().textColor, c); }

plat::Color OmbriGrid::columnHeaderBackgroundColor() const { return _state->settings().columnHeaderBackgroundColor; }

void OmbriGrid::setColumnHeaderBackgroundColor(plat::Color c) {
    changeLook(*this, _state->settings().columnHeaderBackgroundColor, c);
}

plat::Color OmbriGrid::columnHeaderTextColor() const { return _state->settings().columnHeaderTextColor; }

void OmbriGrid::setColumnHeaderTextColor(plat::Color c) { changeLook(*this, _state->settings().columnHeaderTextColor, c); }

plat::Color OmbriGrid::gridLinesColor() const { return _state->settings().gridLinesColor; }

void OmbriGrid::setGridLinesColor(plat::Color c) { changeLook(*this, _state->settings().gridLinesColor, c); }

plat::Color OmbriGrid::groupRowBackgroundColor() const { return _state->settings().groupRowBackgroundColor; }

void OmbriGrid::setGroupRowBackgroundColor(plat::Color c) { changeLook(*this, _state->settings().groupRowBackgroundColor, c); }

plat::Color OmbriGrid::groupRowTextColor() const { return _state->settings().groupRowTextColor; }

void OmbriGrid::setGroupRowTextColor(plat::Color c) { changeLook(*this, _state->settings().groupRowTextColor, c); }

plat::Color OmbriGrid::headerGridLinesColor() const { return _state->settings().headerGridLinesColor; }

void OmbriGrid::setHeaderGridLinesColor(plat::Color c) { changeLook(*this, _state->settings().headerGridLinesColor, c); }

plat::Color OmbriGrid::headerSelectedBackgroundColor() const { return _state->settings().headerSelectedBackgroundColor; }

void OmbriGrid::setHeaderSelectedBackgroundColor(plat::Color c) {
    changeLook(*this, _state->settings().headerSelectedBackgroundColor, c);
}

plat::Color OmbriGrid::headerSelectedTextColor() const { return _state->settings().headerSelectedTextColor; }

void OmbriGrid::setHeaderSelectedTextColor(plat::Color c) { changeLook(*this, _state->settings().headerSelectedTextColor, c); }

plat::Color OmbriGrid::rowHeaderBackgroundColor() const { return _state->settings().rowHeaderBackgroundColor; }

void OmbriGrid::setRowHeaderBackgroundColor(plat::Color c) { changeLook(*this, _state->settings().rowHeaderBackgroundColor, c); }

plat::Color OmbriGrid::rowHeaderTextColor() const { return _state->settings().rowHeaderTextColor; }

void OmbriGrid::setRowHeaderTextColor(plat::Color c) { changeLook(*this, _state->settings().rowHeaderTextColor, c); }

plat::Color OmbriGrid::selectionAdornerColor() const { return _state->settings().selectionAdornerColor; }

void OmbriGrid::setSelectionAdornerColor(plat::Color c) { changeLook(*this, _state->settings().selectionAdornerColor, c); }

plat::Color OmbriGrid::selectionAdornerBorderColor() const { return _state->settings().selectionAdornerBorderColor; }

void OmbriGrid::setSelectionAdornerBorderColor(plat::Color c) {
    changeLook(*this, _state->settings().selectionAdornerBorderColor, c);
}

plat::Color OmbriGrid::selectionBackgroundColor() const { return _state->settings().selectionBackgroundColor; }

void OmbriGrid::setSelectionBackgroundColor(plat::Color c) { changeLook(*this, _state->settings().selectionBackgroundColor, c); }

plat::Color OmbriGrid::selectionTextColor() const { return _state->settings().selectionTextColor; }

void OmbriGrid::setSelectionTextColor(plat::Color c) { changeLook(*this, _state->settings().selectionTextColor, c); }

// Returns a reference into the settings, not a copy. setAutoSizeMode and the other setters assign
// through settings(), so that call yields the stored object, and a caller holding this reference
// sees later changes made by setFont.
const plat::Font& OmbriGrid::font() const { return _state->settings().font; }

// Goes through changeFont. Setting a font equal to the current one does nothing; any other font is
// stored, then default sizes are updated and the look is repainted.
void OmbriGrid::setFont(const plat::Font& font) { changeFont(*this, _state->settings().font, font); }

const plat::Font& OmbriGrid::columnHeaderFont() const { return _state->settings().columnHeaderFont; }

void OmbriGrid::setColumnHeaderFont(const plat::Font& font) { changeFont(*this, _state->settings().columnHeaderFont, font); }

const plat::Font& OmbriGrid::rowHeaderFont() const { return _state->settings().rowHeaderFont; }

void OmbriGrid::setRowHeaderFont(const plat::Font& font) { changeFont(*this, _state->settings().rowHeaderFont, font); }

// Returns a copy of the family string, unlike font(), so it does not follow later changes.
std::string OmbriGrid::fontName() const { return _state->settings().font.family; }

// An empty name is logged and ignored, leaving the font as it was. Any other name builds a font of
// that family at the current size, so setFontName never changes the size.
void OmbriGrid::setFontName(const std::string& name) { changeFontName(*this, _state->settings().font, name); }

double OmbriGrid::fontSize() const { return _state->settings().font.size; }

// withSize is called on the current font and the result goes through changeFont, so a size that
// leaves the font equal to the stored one triggers no size update and no repaint.
void OmbriGrid::setFontSize(double size) { changeFont(*this, _state->settings().font, _state->settings().font.withSize(size)); }

std::string OmbriGrid::columnHeaderFontName() const { return _state->settings().columnHeaderFont.family; }

void OmbriGrid::setColumnHeaderFontName(const std::string& name) {
    changeFontName(*this, _state->settings().columnHeaderFont, name);
}

double OmbriGrid::columnHeaderFontSize() const { return _state->settings().columnHeaderFont.size; }

// Same path as setFontSize, applied to the column header font; the body font is left untouched.
void OmbriGrid::setColumnHeaderFontSize(double size) {
    changeFont(*this, _state->settings().columnHeaderFont, _state->settings().columnHeaderFont.withSize(size));
}

std::string OmbriGrid::rowHeaderFontName() const { return _state->settings().rowHeaderFont.family; }

void OmbriGrid::setRowHeaderFontName(const std::string& name) { changeFontName(*this, _state->settings().rowHeaderFont, name); }

double OmbriGrid::rowHeaderFontSize() const { return _state->settings().rowHeaderFont.size; }

void OmbriGrid::setRowHeaderFontSize(double size) {
    changeFont(*this, _state->settings().rowHeaderFont, _state->settings().rowHeaderFont.withSize(size));
}

// headersVisibility is a bit set. columnHeaderVisible and rowHeaderVisible each test one flag, so
// with both flags set both return true, and with neither set both return false.
GridHeadersVisibility OmbriGrid::headersVisibility() const { return _state->settings().headersVisibility; }

bool OmbriGrid::columnHeaderVisible() const { return (_state->settings().headersVisibility & GridHeadersVisibilityColumn) != 0; }

bool OmbriGrid::rowHeaderVisible() const { return (_state->settings().headersVisibility & GridHeadersVisibilityRow) != 0; }

GridLinesVisibility OmbriGrid::gridLinesVisibility() const { return _state->settings().gridLinesVisibility; }

// Like the header tests, each line test masks one flag of gridLinesVisibility, so horizontal and
// vertical lines are on or off independently.
bool OmbriGrid::horizontalLinesVisible() const {
    return (_state->settings().gridLinesVisibility & GridLinesVisibilityHorizontal) != 0;
}

bool OmbriGrid::verticalLinesVisible() const {
    return (_state->settings().gridLinesVisibility & GridLinesVisibilityVertical) != 0;
}

double OmbriGrid::gridLinesWidth() const { return _state->settings().gridLinesWidth; }

// This width is also read by GridPanel::getCellRect, which uses it when trimming a merged
// rectangle that starts under the frozen area.
void OmbriGrid::setGridLinesWidth(double width) { changeLook(*this, _state->settings().gridLinesWidth, width); }

const std::string& OmbriGrid::groupHeaderFormat() const { return _state->settings().groupHeaderFormat; }

// Unlike the colour setters, this goes through changeAndInvalidate, the same helper setShowGroups
// uses.
void OmbriGrid::setGroupHeaderFormat(const std::string& format) {
    changeAndInvalidate(*this, _state->settings().groupHeaderFormat, format);
}

double OmbriGrid::treeIndent() const { return _state->settings().treeIndent; }

void OmbriGrid::setTreeIndent(double indent) { changeLook(*this, _state->settings().treeIndent, indent); }

std::int64_t OmbriGrid::autoSizeMode() const { return _state->settings().autoSizeMode; }

// Stored directly: there is no equality check and no repaint or invalidation here, and the mode is
// not range-checked.
void OmbriGrid::setAutoSizeMode(std::int64_t mode) { _state->settings().autoSizeMode = mode; }

std::int64_t OmbriGrid::allowMerging() const { return _state->settings().allowMerging; }

bool OmbriGrid::touchFeedback() const { return _state->settings().touchFeedback; }

// The behaviour flags from here on are stored directly, like setAutoSizeMode, except setShowSort
// and setShowGroups, which go through the change helpers.
void OmbriGrid::setTouchFeedback(bool on) { _state->settings().touchFeedback = on; }

bool OmbriGrid::allowResizing() const { return _state->settings().allowResizing; }

void OmbriGrid::setAllowResizing(bool on) { _state->settings().allowResizing = on; }

bool OmbriGrid::autoGenerateColumns() const { return _state->settings().autoGenerateColumns; }

bool OmbriGrid::isReadOnly() const { return _state->settings().isReadOnly; }

void OmbriGrid::setIsReadOnly(bool on) { _state->settings().isReadOnly = on; }

bool OmbriGrid::allowSorting() const { return _state->settings().allowSorting; }

void OmbriGrid::setAllowSorting(bool on) { _state->settings().allowSorting = on; }

bool OmbriGrid::showSort() const { return _state->settings().showSort; }

// showSort is treated as a look setting and goes through changeLook like the colours.
void OmbriGrid::setShowSort(bool on) { changeLook(*this, _state->settings().showSort, on); }

bool OmbriGrid::showGroups() const { return _state->settings().showGroups; }

void OmbriGrid::setShowGroups(bool on) { changeAndInvalidate(*this, _state->settings().showGroups, on); }

bool OmbriGrid::defaultContextMenu() const { return _state->settings().defaultContextMenu; }

void OmbriGrid::setDefaultContextMenu(bool on) { _state->settings().defaultContextMenu = on; }

// Shared by every font setter above. The equality check returns before anything else, so repeating
// a font costs no work. The field is assigned before updateDefaultSizes, so that call runs with
// the new font in place, and the repaint comes last, after the sizes are updated.
void kivo::detail::changeFont(OmbriGrid& grid, plat::Font& field, const plat::Font& font) {
    if (field == font) return;
    field = font;
    grid.updateDefaultSizes();
    repaintLook(grid);
}

// Forwards to GridInternals::repaint; changeFont calls it once per real change.
void kivo::detail::repaintLook(OmbriGrid& grid) { GridInternals::repaint(grid); }

// Takes the size from the field and only the family from name, so a name change keeps the current
// size. The built font then passes through changeFont's equality check.
void kivo::detail::changeFontName(OmbriGrid& grid, plat::Font& field, const std::string& name) {
    if (name.empty()) {
        // The refusal is logged with an excerpt of the family currently in place, and the field is
        // left untouched.
        plat::log("Grid: an empty font name refused; the font stays " + plat::quotedExcerpt(field.family));
        return;
    }
    changeFont(grid, field, plat::Font::named(name, field.size));
}
