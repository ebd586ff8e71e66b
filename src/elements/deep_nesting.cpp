// SPDX-License-Identifier: MIT
#include <utility>
#include <vector>

#include "elements/element_list.h"
#include "elements/xml.h"

namespace {

// Elements nest without a bound (a table in a cell of a table in a cell
// ..., a text box in a paragraph of a text box ...), but writing and
// destroying them must not recurse as deep as they nest, or a deep document
// overflows the host's stack. Every path down the tree passes through the
// child lists, so the lists bound the recursion: a list met deeper than
// kNestedLists lists is not written or destroyed at once but set aside,
// and the outermost list works off what was set aside, each piece again
// from the top of the stack. Documents that nest less are written and
// destroyed exactly as by plain recursion.
constexpr int kNestedLists = 48;

// A list whose children are still to be written below `parent`, where they
// go right after `after` (at the front for null).
struct PendingWrite {
  const ElementList* list;
  WordProcessingMLDocument* document;
  xmlNodePtr parent;
  xmlNodePtr after;
};

// The library is used from one thread at a time, so this takes no lock.
struct NestingState {
  int writeDepth = 0;
  std::vector<PendingWrite> pendingWrites;
  int destroyDepth = 0;
  std::vector<ElementList> pendingDestroys;
};

// Never destroyed: a document may be destroyed after every static object.
NestingState& TheNestingState() {
  static NestingState* state = new NestingState;
  return *state;
}

// One more list on the way down for the duration of a scope.
class Deeper {
 public:
  explicit Deeper(int& depth) : depth_(depth) { ++depth_; }
  ~Deeper() { --depth_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  int& depth_;
};

}  // namespace

void ElementList::Clear() {
  if (empty()) {
    ReleaseEntries();
    return;
  }
  NestingState& state = TheNestingState();
  if (state.destroyDepth >= kNestedLists) {
    try {
      state.pendingDestroys.push_back(std::move(*this));
      return;
    } catch (const std::bad_alloc&) {
      // No room to set them aside: destroy them here after all.
    }
  }
  Deeper deeper(state.destroyDepth);
  DestroyChildren();
  if (state.destroyDepth > 1) return;
  while (!state.pendingDestroys.empty()) {
    ElementList children = std::move(state.pendingDestroys.back());
    state.pendingDestroys.pop_back();
    children.DestroyChildren();
  }
}

void ElementList::WriteChildren(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  for (const Entry& child : *this) child->Write(document, parent);
}

template <typename Write>
void ElementList::WriteWorkingOffSetAside(const Write& write) {
  NestingState& state = TheNestingState();
  try {
    write();
    while (!state.pendingWrites.empty()) {
      PendingWrite pending = state.pendingWrites.back();
      state.pendingWrites.pop_back();
      // Written at the end of the parent, then moved where they belong:
      // what the parent received after them came later in the document.
      xmlNodePtr last = pending.parent->last;
      pending.list->WriteChildren(pending.document, pending.parent);
      xmlNodePtr first = last != nullptr ? last->next : pending.parent->children;
      MoveLastChildren(pending.parent, first, pending.after);
    }
  } catch (...) {
    // The nodes that were set aside belong to the part whose writing failed.
    state.pendingWrites.clear();
    throw;
  }
}

void ElementList::WriteAll(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  // An empty list is never set aside: it may belong to a temporary element
  // (the empty paragraph of a section) that is gone when the set-aside
  // lists are worked off.
  if (empty()) return;
  NestingState& state = TheNestingState();
  if (state.writeDepth >= kNestedLists && parent != nullptr) {
    state.pendingWrites.push_back({this, document, parent, parent->last});
    return;
  }
  Deeper deeper(state.writeDepth);
  if (state.writeDepth > 1) {
    WriteChildren(document, parent);
    return;
  }
  WriteWorkingOffSetAside([&] { WriteChildren(document, parent); });
}

void ElementList::WriteAndRelease(WordProcessingMLDocument* document, xmlNodePtr parent,
                                  const std::function<void()>& written) {
  NestingState& state = TheNestingState();
  const size_t size = this->size();
  Entry* entries = Entries();
  for (size_t i = 0; i < size; ++i) {
    {
      Deeper deeper(state.writeDepth);
      WriteWorkingOffSetAside([&] { entries[i]->Write(document, parent); });
    }
    written();
    entries[i].reset();
  }
  ReleaseEntries();
}
