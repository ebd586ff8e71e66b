// SPDX-License-Identifier: MIT
// The last few things a lookup found, asked before the lookup's own work:
// a document's runs mostly come in a few looks and fonts one after another,
// and comparing with those costs less than hashing or converting again.
#ifndef WMLWRITER_ELEMENTS_RECENTLY_SEEN_H_
#define WMLWRITER_ELEMENTS_RECENTLY_SEEN_H_

#include <array>
#include <cstddef>
#include <utility>

template <typename Entry, size_t N = 4>
class RecentlySeen {
 public:
  // The first kept entry for which `matches` is true, or null.
  template <typename Matches>
  const Entry* Find(const Matches& matches) const {
    for (size_t i = 0; i < kept_; ++i) {
      if (matches(entries_[i])) return &entries_[i];
    }
    return nullptr;
  }

  // Keeps `entry` in the place of the oldest one once all are taken.
  const Entry& Keep(Entry entry) {
    Entry& place = entries_[next_];
    place = std::move(entry);
    next_ = (next_ + 1) % N;
    if (kept_ < N) ++kept_;
    return place;
  }

 private:
  std::array<Entry, N> entries_{};
  size_t kept_ = 0;
  // The place that the next entry takes.
  size_t next_ = 0;
};

#endif  // WMLWRITER_ELEMENTS_RECENTLY_SEEN_H_
