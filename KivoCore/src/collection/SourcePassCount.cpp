// The count of looks over a source for the tests of the core and of the controls, which reach the view
// through its exported API only.
#include "KivoCore/KivoCollectionView.h"
#include "collection/VisibleList.h"

std::uint64_t KivoCollectionView::passesOverSources(plat::Passkey<kivo::testing::SourcePasses>) {
    return kivo::detail::VisibleList::passesOverBase();
}
