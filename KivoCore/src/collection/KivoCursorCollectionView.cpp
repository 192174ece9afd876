/*
 * Loads more items for a cursor-driven view. The item getter runs on a background queue, and its
 * result is then added to the view on the main queue, where the caller's completion runs
 * afterwards. A getter that throws is logged and adds nothing, but the completion still runs.
 */
#include "KivoCore/KivoCursorCollectionView.h"

#include <exception>
#include <optional>

#include "Platform/foundation/log.h"
#include "Platform/foundation/text_excerpt.h"
#include "Platform/runtime/dispatch.h"

void KivoCursorCollectionView::loadMoreItems(const plat::Value& argument, std::function<void()> completion) {
    namespace dispatch = plat::dispatch;
    // The queued lambdas hold a shared reference to the view, which keeps it alive until both
    // steps have run.
    auto self = std::static_pointer_cast<KivoCursorCollectionView>(shared_from_this());
    dispatch::async(dispatch::Queue::global(dispatch::Priority::Background),
                    [self = std::move(self), argument, completion = std::move(completion)]() mutable {
                        // Stays empty when the getter throws, which the main-queue step reads as
                        // nothing to add.
                        std::optional<plat::Array> items;
                        try {
                            items = self->itemGetter(argument);
                        } catch (const std::exception& e) {
                            plat::log("KivoCursorCollectionView itemGetter failed: " +
                                      plat::excerpt(e.what(), 2 * plat::QuotedCharacters));
                        } catch (...) {
                            plat::log("KivoCursorCollectionView itemGetter failed with an exception of an unknown type");
                        }
                        // The view travels on to the main queue, so its last reference is never
                        // dropped on this worker.
                        dispatch::async(dispatch::Queue::main(),
                                        [self = std::move(self), items = std::move(items), completion = std::move(completion)] {
                                            if (items) self->addObjects(*items);
                                            if (completion) completion();
                                        });
                    });
}
