#pragma once
// The write journal's filter, asked directly: whether a write to `id` would get past it and so take a
// shard's lock. Every identity held passes; the tests hold it to turning away most others however many
// are held.

namespace plat::write_journal::detail {

bool passesFilter(const void* id);

}  // namespace plat::write_journal::detail
