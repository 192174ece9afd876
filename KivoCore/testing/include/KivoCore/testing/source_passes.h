#pragma once
// Counts the passes a collection view makes over its source to look for the records of rows that no
// longer name them, in every view of the process: a control's read of many rows while refreshes are
// held back makes at most one per change of the source, never one per row.

#include <cstdint>

#include "KivoCore/KivoCollectionView.h"

namespace kivo::testing {

class SourcePasses {
public:
    static std::uint64_t count() { return KivoCollectionView::passesOverSources({}); }
    // The passes `action` made.
    template <class Action>
    static std::uint64_t during(Action&& action) {
        const std::uint64_t before = count();
        action();
        return count() - before;
    }
};

}  // namespace kivo::testing
