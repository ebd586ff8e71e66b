// SPDX-License-Identifier: MIT
// Owns every record, text, array and picture that a script's calls point
// to. A host keeps its records alive for the length of a call; the replay
// keeps them for the whole script, because a paragraph's record is handed
// to later calls too (the drop-cap split writes into it).
#ifndef WMLREPLAY_ARENA_H_
#define WMLREPLAY_ARENA_H_

#include <memory>
#include <utility>
#include <vector>

namespace wmlreplay {

class Arena {
 public:
  // A new value-initialised T (a record comes out zeroed) that lives as
  // long as the arena.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto owned = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    owned_.push_back(std::move(owned));
    return raw;
  }

 private:
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace wmlreplay

#endif  // WMLREPLAY_ARENA_H_
