// SPDX-License-Identifier: MIT
#include "elements/part_arena.h"

#include "elements/hashing.h"

namespace {

// A text of at most kShortText bytes as two words, read without going past
// its end: two overlapping loads, or for the shortest its first, middle
// and last byte. With the length they tell it apart from every other text.
constexpr size_t kShortText = 16;
struct ShortKey {
  uint64_t head;
  uint64_t tail;
};
ShortKey KeyOf(const char* text, size_t length) {
  if (length >= 8) {
    ShortKey key;
    std::memcpy(&key.head, text, 8);
    std::memcpy(&key.tail, text + length - 8, 8);
    return key;
  }
  if (length >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, text, 4);
    std::memcpy(&tail, text + length - 4, 4);
    return {head, tail};
  }
  if (length == 0) return {0, 0};
  auto byte = [text](size_t at) { return uint64_t{static_cast<uint8_t>(text[at])}; };
  return {byte(0) | byte(length / 2) << 8 | byte(length - 1) << 16, 0};
}

template <size_t kSize>
size_t SlotOf(uint64_t hash) {
  static_assert((kSize & (kSize - 1)) == 0, "table sizes are powers of two");
  return static_cast<size_t>(hash >> 40) & (kSize - 1);
}

// `list` with `attribute` at its end.
xmlAttrPtr Append(xmlAttrPtr list, xmlAttrPtr attribute) {
  if (list == nullptr) return attribute;
  xmlAttrPtr last = list;
  while (last->next != nullptr) last = last->next;
  last->next = attribute;
  attribute->prev = last;
  return list;
}

}  // namespace

void PartArena::AddAttribute(xmlNodePtr node, const char* name, const char* value) {
  const xmlChar* attributeName = Name(name);
  xmlNodePtr text = nullptr;
  bool shareable = true;
  if (value != nullptr) text = ValueNode(node->doc, value, &shareable);
  xmlAttrPtr prefix = node->properties;
  bool prefixShared = prefix != nullptr && TextOf(prefix) != nullptr;
  if (shareable && (prefix == nullptr || prefixShared)) {
    SharedList* slot = FindList(prefix, attributeName, text);
    if (slot != nullptr && slot->list != nullptr) {
      node->properties = slot->list;
      return;
    }
    if (slot != nullptr) {
      xmlAttrPtr list =
          Append(CopyList(kept_, prefix, node), NewAttribute(kept_, node, attributeName, text));
      list->_private = kept_.Allocate(sizeof(ListText));
      slot->list = list;
      ++listCount_;
      node->properties = list;
      return;
    }
  }
  if (prefixShared) node->properties = CopyList(arena_, prefix, node);
  node->properties = Append(node->properties, NewAttribute(arena_, node, attributeName, text));
}

// The text node of an attribute value: the shared one of that value, or
// a node of its own once the table of shared values is full
// (*shared is then false).
xmlNodePtr PartArena::ValueNode(xmlDoc* document, const char* value, bool* shared) {
  size_t length = std::strlen(value);
  // Most values are short: their two words are their hash and compare
  // them; a longer one is hashed whole, and its words only screen.
  ShortKey key = KeyOf(value, length > kShortText ? 8 : length);
  uint64_t hash = length > kShortText ? HashBytes(value, length)
                                      : MixBits(MixBits(key.head ^ (length << 56)) ^ key.tail);
  for (size_t probe = hash % kSharedValues;; probe = (probe + 1) % kSharedValues) {
    SharedValue& slot = values_[probe];
    if (slot.node == nullptr) {
      if (valueCount_ >= kSharedValues * 3 / 4) {
        *shared = false;
        return NewTextNode(document, value, length);
      }
      xmlNodePtr node = NewTextNodeIn(kept_, document, value, length);
      slot = {hash, key.head, key.tail, length, node};
      ++valueCount_;
      return node;
    }
    if (slot.hash == hash && slot.head == key.head && slot.tail == key.tail &&
        slot.length == length &&
        (length <= kShortText || std::memcmp(slot.node->content, value, length) == 0)) {
      return slot.node;
    }
  }
}

// The slot of the list `prefix` followed by (name, value): filled when
// that list is shared already, empty when it may become so, null when
// the table is full.
PartArena::SharedList* PartArena::FindList(xmlAttrPtr prefix, const xmlChar* name,
                                           xmlNodePtr value) {
  // The three addresses turned apart, so that they cannot cancel, and
  // mixed once.
  const auto bits = [](const void* address, int turn) {
    const auto word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
    return turn == 0 ? word : (word << turn) | (word >> (64 - turn));
  };
  const uint64_t hash = MixBits(bits(prefix, 0) ^ bits(name, 21) ^ bits(value, 42));
  for (size_t probe = SlotOf<kSharedLists>(hash);; probe = (probe + 1) % kSharedLists) {
    SharedList& slot = lists_[probe];
    if (slot.list == nullptr) {
      if (listCount_ >= kSharedLists * 3 / 4) return nullptr;
      slot = {prefix, name, value, nullptr};
      return &slot;
    }
    if (slot.prefix == prefix && slot.name == name && slot.value == value) return &slot;
  }
}

xmlAttrPtr PartArena::NewAttribute(memory::BlockArena& arena, xmlNodePtr owner, const xmlChar* name,
                                   xmlNodePtr value) {
  auto* attribute = static_cast<xmlAttrPtr>(arena.Allocate(sizeof(xmlAttr)));
  attribute->type = XML_ATTRIBUTE_NODE;
  attribute->name = name;
  attribute->parent = owner;
  attribute->doc = owner->doc;
  attribute->children = value;
  attribute->last = value;
  if (value != nullptr && value->parent == nullptr) {
    value->parent = reinterpret_cast<xmlNodePtr>(attribute);
  }
  return attribute;
}

// A copy of the attributes of `list`, for `owner`.
xmlAttrPtr PartArena::CopyList(memory::BlockArena& arena, xmlAttrPtr list, xmlNodePtr owner) {
  xmlAttrPtr copy = nullptr;
  for (; list != nullptr; list = list->next) {
    copy = Append(copy, NewAttribute(arena, owner, list->name, list->children));
  }
  return copy;
}
