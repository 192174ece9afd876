#pragma once
// A data map's lookups by value: for each path asked for, the first source index of every value found
// there, and the values themselves in source order. The map answers exactly as a walk of the source in
// order would: values are compared with the platform's equality (numbers by value across kinds, texts
// by content, objects through their own equality, which no hash can stand for and so is walked).
//
// What is read is kept until something says it changed, so that a lookup, hit or miss, costs the key
// looked for and not the map:
// - the view announcing a change (an edit, a refresh, another source; on whichever event it carries
//   it), the view editing its source unannounced (an entry no row shows, an edit inside a batch), or a
//   source of another identity or length: every path is read again;
// - an entry written through key-value access, under any key: that entry alone is read again at every
//   path and its values moved in the tables.
// Both reach the map through the platform's write journal, where the map holds the identities of the
// view, its source and the entries it read: a write to anything else never reaches it, so costs it
// nothing however many there are.
// A change made past both (a dictionary entry or a member assigned directly, an entry of the source
// replaced behind the view's back) is seen once the view is refreshed. Until then, a found entry is still
// read again, and one that no longer holds the value makes the path be read again whole.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "KivoCore/KivoEvent.h"
#include "Platform/foundation/value.h"
#include "Platform/foundation/write_journal.h"
#include "Platform/internal/address_table.h"
#include "datamap/FirstHolders.h"

class KivoCollectionView;

namespace kivo::detail {

class DataMapIndex {
public:
    explicit DataMapIndex(std::shared_ptr<KivoCollectionView> view);
    ~DataMapIndex();
    DataMapIndex(const DataMapIndex&) = delete;
    DataMapIndex& operator=(const DataMapIndex&) = delete;

    // The source index of the first item whose value at `path` equals `value`, or -1.
    std::int32_t indexOf(const plat::Value& value, const std::string& path);
    // The values at `path` in source order: one per source item, nil where it reads nil.
    std::size_t count(const std::string& path);
    plat::Value valueAt(const std::string& path, std::size_t index);

    // How often a path was read whole from the source, how often one entry was read again, and how
    // often the source's items were passed over otherwise (held in the journal, or indexed by identity).
    std::uint64_t wholeReadings() const { return _wholeReadings; }
    std::uint64_t entryReadings() const { return _entryReadings; }
    std::uint64_t itemPasses() const { return _itemPasses; }
    // Holders looked at, at every path read so far, to find which index holds a value first after a
    // write moved it: what writes cost the map beyond the entries they read again.
    std::uint64_t holderSteps() const;

private:
    // The values at one path, by kind; each table keeps the first index holding a value.
    struct Values {
        FirstHolders<std::string> strings;
        FirstHolders<std::int64_t> integers;  // integers and Booleans
        FirstHolders<double> integersAsDoubles;
        FirstHolders<double> doubles;
        FirstHolders<double> dates;
        FirstHolders<char> nulls;
        // Objects, arrays and dictionaries, by index, with their values.
        std::vector<std::pair<std::int32_t, plat::Value>> others;
        // Every value, in source order.
        plat::Array ordered;

        // `ordered[index]` enters its tables: as the path is read (in order), or after a write.
        void add(std::int32_t index, bool reading);
        // The value `ordered[index]` leaves its tables; a later index holding it becomes the first.
        void remove(std::int32_t index);
        std::int32_t find(const plat::Value& value) const;
        // Where the object, array or dictionary at `index` stands, or would stand, in `others`.
        std::vector<std::pair<std::int32_t, plat::Value>>::iterator otherAt(std::int32_t index);
        // The tables made afresh from `ordered` once writes left them holding more than it.
        void compactAfterWrites();
        std::uint64_t steps() const;
        // Steps of tables made afresh.
        std::uint64_t earlierSteps = 0;
    };

    // Drops every path's values when the source is not the one they were read from.
    void followSource();
    void forgetAll();
    // Reads again the entries written through key-value access since the journal last told of any;
    // everything when the view announced a change or edited its source.
    void followWrites();
    // Held by the caller while it looks: an object's equality is the application's code, which may
    // look up this map again and so change or drop what it was looking in.
    std::shared_ptr<const Values> valuesAt(const std::string& path);
    // The path's values read afresh from the source.
    std::shared_ptr<const Values> readAgain(const std::string& path);
    // Entry `index` read again at every path read so far.
    void rereadEntry(std::size_t index);
    // The view, the source and its items held in the journal, before the source is first read.
    void holdItems();
    // The source's items by identity: the first index of each, and for each index the next holding
    // the same item; made when a write to one of them first needs it.
    void indexItems();
    // The first source index of the item of identity `id`, or -1.
    std::int32_t firstIndexOf(const void* id);
    void listen();
    void stopListening();

    std::shared_ptr<KivoCollectionView> _view;
    plat::ArrayPtr _source;
    std::size_t _sourceSize = 0;
    std::uint64_t _announcementsSeen = 0;
    std::unordered_map<std::string, std::shared_ptr<Values>> _byPath;
    // Identity → first index: made at the first write to an entry over what may be a million of them,
    // so with no allocation per item.
    plat::detail::AddressTable<std::int32_t> _itemFirst;
    std::vector<std::int32_t> _nextOfItem;
    bool _itemsIndexed = false;
    bool _itemsHeld = false;
    std::uint64_t _wholeReadings = 0;
    std::uint64_t _entryReadings = 0;
    std::uint64_t _itemPasses = 0;

    // The view, its source and the entries read, held in the write journal.
    plat::write_journal::Reader _journal;
    // Counts the view's announcements; shared with the handler, which may outlive this index.
    std::shared_ptr<std::uint64_t> _announcements = std::make_shared<std::uint64_t>(0);
    std::weak_ptr<KivoEvent> _event;
    KivoEventBlock _handler;
    // Listened to an event (or to none) before.
    bool _listening = false;
};

}  // namespace kivo::detail
