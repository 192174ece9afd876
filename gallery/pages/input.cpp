// The input controls: masked text fields (a phone number, dates under two locales, a licence plate,
// a custom prompt) part-filled, a full one, and one showing its placeholder; beside each, the raw
// value the application reads and whether the mask is full. Below, right to left: a combo box open
// with Hebrew, Arabic and Latin cities, a drop-down with a Hebrew header aligned right, and a grid
// of the same cities in columns aligned left, right, centre and automatically, under Hebrew headers.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KivoComboBox/KivoComboBox.h"
#include "KivoDropDown/KivoDropDown.h"
#include "KivoDropDown/KivoDropDownHeaderView.h"
#include "KivoMaskedTextField/KivoMaskedTextField.h"
#include "OmbriGrid/GridColumn.h"
#include "OmbriGrid/GridRowColCollection.h"
#include "OmbriGrid/OmbriGrid.h"
#include "Platform/foundation/locale/locale.h"
#include "Platform/ui/label.h"
#include "Platform/ui/table_view.h"
#include "Platform/ui/view_controller.h"
#include "Platform/ui/window.h"
#include "caption.h"
#include "gallery_page.h"

namespace {

constexpr plat::Color ReadoutColor{0.35, 0.35, 0.4};
constexpr plat::Color PlaceholderColor{0.6, 0.6, 0.63};
constexpr double Left = 16;
constexpr double Top = 14;
constexpr double RowPitch = 62;
constexpr double CaptionHeight = 14;
constexpr double FieldWidth = 230;
constexpr double FieldHeight = 36;
constexpr double ReadoutGap = 16;
constexpr double ReadoutWidth = 190;
constexpr double PageWidth = Left * 2 + FieldWidth + ReadoutGap + ReadoutWidth;
constexpr double MaskedHeight = Top + RowPitch * 7 - (RowPitch - CaptionHeight - 4 - FieldHeight);

// The right-to-left panel: an open combo box with a list of three rows and a drop-down beside it,
// then a grid across the page.
constexpr double RtlTop = MaskedHeight + 24;
constexpr double RtlComboWidth = 230;
constexpr double RtlGap = 16;
constexpr double RtlListRows = 3;
constexpr double RtlGridTop = RtlTop + CaptionHeight + 4 + FieldHeight + RtlListRows * 44 + 18;
constexpr double RtlRowHeight = 28;
const std::vector<const char*> Cities = {"ירושלים", "القاهرة", "Lyon", "שלום עולם", "42 مرحبا"};
constexpr double PageHeight = RtlGridTop + CaptionHeight + 4 + RtlRowHeight * 6 + Top;

struct MaskedRow {
    const char* caption;
    const char* mask;
    const char* value;  // typed so far (the raw value)
    const char* prompt = "_";
    const char* locale = nullptr;  // the mask's literals from this locale instead of the page's
    const char* placeholder = nullptr;
};

const MaskedRow Rows[] = {
    {"phone number  (000) 000-0000", "(000) 000-0000", "555867"},
    {"date, en_US  00/00/0000", "00/00/0000", "1205"},
    {"date, de_DE  00/00/0000", "00/00/0000", "0512", "_", "de_DE"},
    {"licence plate  >LLL-0000", ">LLL-0000", "kvo12"},
    {"order code, prompt *  >LL-&&&&", ">LL-&&&&", "ab12", "*"},
    {"card number, full  0000 0000 0000 0000", "0000 0000 0000 0000", "4111111111111111"},
    {"postcode with a placeholder  00000", "00000", "", "_", nullptr, "Postcode"},
};

void addMaskedField(plat::View& parent, const MaskedRow& row, double y) {
    gallery::addCaption(parent, {Left, y, FieldWidth + ReadoutGap + ReadoutWidth, CaptionHeight}, row.caption);
    auto field = KivoMaskedTextField::create({Left, y + CaptionHeight + 4, FieldWidth, FieldHeight});
    field->setPromptChar(row.prompt);
    if (row.locale) {
        const plat::Locale page = plat::Locale::current();
        plat::Locale::setCurrent(plat::Locale::withIdentifier(row.locale));
        field->setMask(std::string(row.mask));
        plat::Locale::setCurrent(page);
    } else {
        field->setMask(std::string(row.mask));
    }
    if (row.placeholder) {
        field->setPlaceHolderFont(field->font());
        field->setPlaceHolderColor(PlaceholderColor);
        field->setPlaceholder(std::string(row.placeholder));
    } else {
        field->setValue(row.value);
    }
    parent.addSubview(field);
    const std::string readout = row.placeholder
                                    ? "empty: the placeholder shows"
                                    : "value \"" + field->value() + "\" · " + (field->maskFull() ? "full" : "not full");
    gallery::addCaption(parent, {Left + FieldWidth + ReadoutGap, y + CaptionHeight + 4, ReadoutWidth, FieldHeight}, readout,
                        ReadoutColor);
}

plat::ArrayPtr cityItems() {
    auto items = std::make_shared<plat::Array>();
    for (const char* name : Cities) items->push_back(plat::Value(plat::Dictionary{{"name", name}}));
    return items;
}

// Right-to-left texts where their alignment says, in the field, the list and the grid alike.
std::shared_ptr<KivoComboBox> addRightToLeftPanel(plat::View& root) {
    const double fieldY = RtlTop + CaptionHeight + 4;
    gallery::addCaption(root, {Left, RtlTop, RtlComboWidth, CaptionHeight}, "right to left: combo box, open");
    auto combo = KivoComboBox::create({Left, fieldY, RtlComboWidth, FieldHeight});
    combo->setDisplayMemberPath(std::string("name"));
    combo->setItemsSource(cityItems());
    combo->setDropDownHeight(RtlListRows * plat::TableView::DefaultRowHeight);
    // Below, though the page is taller than the screen the list would otherwise keep to.
    combo->setDropDownDirection(KivoDropDownDirectionBelow);
    combo->setSelectedIndex(0);
    root.addSubview(combo);

    const double sideX = Left + RtlComboWidth + RtlGap, sideWidth = PageWidth - Left - sideX;
    gallery::addCaption(root, {sideX, RtlTop, sideWidth, CaptionHeight}, "drop-down, aligned right");
    auto plain = KivoDropDown::create({sideX, fieldY, sideWidth, FieldHeight});
    plain->setHeaderText(std::string("קפה חזק"));
    if (auto header = std::dynamic_pointer_cast<KivoDropDownHeaderView>(plain->header()))
        header->setHeaderTextAlignment(plat::TextAlignment::Right);
    root.addSubview(plain);

    gallery::addCaption(root, {Left, RtlGridTop, PageWidth - Left * 2, CaptionHeight},
                        "grid: columns aligned left, right, centre and automatically");
    auto grid = OmbriGrid::create(
        {Left, RtlGridTop + CaptionHeight + 4, PageWidth - Left * 2, RtlRowHeight * static_cast<double>(Cities.size() + 1)});
    grid->setAutoGenerateColumns(false);
    const std::pair<const char*, GridHorizontalAlignment> columns[] = {{"שמאל", GridHorizontalAlignmentLeft},
                                                                       {"ימין", GridHorizontalAlignmentRight},
                                                                       {"מרכז", GridHorizontalAlignmentCenter},
                                                                       {"אוטומטי", GridHorizontalAlignmentAutomatic}};
    for (const auto& [header, alignment] : columns) {
        auto column = std::make_shared<GridColumn>();
        column->setBinding("name");
        column->setHeader(std::string(header));
        column->setWidth((PageWidth - Left * 2) / 4);
        column->setHorizontalAlignment(alignment);
        column->setHeaderHorizontalAlignment(alignment);
        grid->columns()->push(column);
    }
    grid->setItemsSource(cityItems());
    grid->rows()->setDefaultSize(static_cast<std::int32_t>(RtlRowHeight));
    grid->setHeadersVisibility(1);
    grid->setSelectionMode(GridSelectionModeNone);
    root.addSubview(grid);
    return combo;
}

void populate(plat::Window& window) {
    // An open list is laid over the page on the current view controller's view; without one the
    // combo box below would have nowhere to show its rows, so the page is built inside a controller.
    auto controller = plat::ViewController::create();
    window.setRootViewController(controller);
    auto root = controller->view();
    root->setBackgroundColor(plat::Color::white());
    double y = Top;
    for (const MaskedRow& row : Rows) {
        addMaskedField(*root, row, y);
        y += RowPitch;
    }
    auto combo = addRightToLeftPanel(*root);
    window.layoutPass();
    combo->setIsDropDownOpen(true);
    // The list shows; the field has given up its caret.
    combo->headerTextField()->resignFirstResponder();
}

const gallery::PageRegistrar registrar({
    .name = "input",
    .description = "Masked text fields part-filled: a phone number, a date with the en_US and the de_DE date "
                   "separator, a licence plate that upper-cases, an order code with its own prompt, a full card "
                   "number and an empty postcode field showing its placeholder; beside each, its raw value. Right "
                   "to left: a combo box open with Hebrew, Arabic and Latin cities, each on the same side in its "
                   "field and its list; a drop-down with a Hebrew header aligned right; a grid of the cities in "
                   "columns aligned left, right, centre and automatically, under Hebrew headers.",
    .size = {PageWidth, PageHeight},
    .populate = populate,
});

}  // namespace
