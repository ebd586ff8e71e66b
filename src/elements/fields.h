// SPDX-License-Identifier: MIT
// The identity of a property group, taken from the one list of its fields.
//
// A group that elements share (the run and paragraph properties, and every
// group and value element they hold) names its fields once, in declaration
// order:
//
//   auto Fields() const { return std::tie(first, second, third); }
//
// and states beside the class that the list is whole:
//
//   static_assert(ListsEveryField<Group>(), "...: add the member to Fields()");
//
// Equality (operator==) and the sharing hash (SharingHash) come from that
// list, so a property that is written is compared and hashed too: a member
// left out of them would let a run take the look of another. The check
// lays the listed fields out as the compiler does, after the Element base,
// and compares the result with the group's size, for the group and for
// every group it holds; a member that the list leaves out makes them
// differ. A member too small to change the size slips through, where it
// fits into room that alignment leaves unused (an int32_t or a bool after
// the value of an on/off switch, a bool after a bool): for the members
// that the host's records set, the tests through the exports catch it.
#ifndef WMLWRITER_ELEMENTS_FIELDS_H_
#define WMLWRITER_ELEMENTS_FIELDS_H_

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "elements/hashing.h"

class Element;
template <typename T>
class RarelySet;

template <typename T, typename = void>
struct HasFields : std::false_type {};
template <typename T>
struct HasFields<T, std::void_t<decltype(std::declval<const T&>().Fields())>> : std::true_type {};

// Equal when every listed field is, compared in order up to the first
// that differs (a fold, which the compiler inlines where a tuple's
// comparison would stay a call for each group).
template <typename T, typename = std::enable_if_t<HasFields<T>::value>>
bool operator==(const T& one, const T& other) {
  return std::apply(
      [&other](const auto&... ones) {
        return std::apply([&ones...](const auto&... others) { return ((ones == others) && ...); },
                          other.Fields());
      },
      one.Fields());
}
template <typename T, typename = std::enable_if_t<HasFields<T>::value>>
bool operator!=(const T& one, const T& other) {
  return !(one == other);
}

// Folding a field into a hash seed, by its kind.
template <typename T>
void HashFieldInto(size_t& seed, const T& field);
template <typename T>
void HashFieldInto(size_t& seed, const RarelySet<T>& field);
template <typename T>
void HashFieldInto(size_t& seed, const std::vector<T>& field);

template <typename T>
void HashFieldInto(size_t& seed, const T& field) {
  if constexpr (HasFields<T>::value) {
    std::apply([&seed](const auto&... fields) { (HashFieldInto(seed, fields), ...); },
               field.Fields());
  } else {
    HashInto(seed, field);
  }
}
// Whether it was set, then its value.
template <typename T>
void HashFieldInto(size_t& seed, const RarelySet<T>& field) {
  HashInto(seed, field.get() != nullptr);
  if (field.get() != nullptr) HashFieldInto(seed, *field.get());
}
// Its length, then its items in order.
template <typename T>
void HashFieldInto(size_t& seed, const std::vector<T>& field) {
  HashInto(seed, field.size());
  for (const T& item : field) HashFieldInto(seed, item);
}

// A hash of every listed field, equal for equal groups.
template <typename T>
size_t SharingHash(const T& group) {
  size_t seed = 0;
  HashFieldInto(seed, group);
  return seed;
}

namespace fields_detail {

constexpr size_t AlignedUp(size_t offset, size_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

template <typename T>
constexpr bool ListsEveryFieldOf();

// Whether a field's own fields are all listed: a group's, a rarely set
// group's or a list's items'.
template <typename T>
constexpr bool IsWholeGroup() {
  if constexpr (HasFields<T>::value) {
    return ListsEveryFieldOf<T>();
  } else {
    return true;
  }
}
template <typename T>
struct WholeField {
  static constexpr bool value = IsWholeGroup<T>();
};
template <typename T>
struct WholeField<RarelySet<T>> : WholeField<T> {};
template <typename T>
struct WholeField<std::vector<T>> : WholeField<T> {};

// The size of a class `T` that holds, after `Base`, the fields `Fields`
// in this order, and whether each of those is whole.
template <typename Base, typename T, typename Tuple>
struct LaidOut;
template <typename Base, typename T, typename... Fields>
struct LaidOut<Base, T, std::tuple<Fields...>> {
  static constexpr size_t Size() {
    size_t end = sizeof(Base);
    ((end = AlignedUp(end, alignof(std::decay_t<Fields>)) + sizeof(std::decay_t<Fields>)), ...);
    return AlignedUp(end, alignof(T));
  }
  static constexpr bool kWhole = (WholeField<std::decay_t<Fields>>::value && ...);
};

template <typename T>
constexpr bool ListsEveryFieldOf() {
  using List = LaidOut<Element, T, decltype(std::declval<const T&>().Fields())>;
  return List::Size() == sizeof(T) && List::kWhole;
}

}  // namespace fields_detail

// Whether the Fields() of `T`, and of every group it holds, list every
// member. REQUIRES: `T` derives from Element and lists its fields in
// declaration order.
template <typename T>
constexpr bool ListsEveryField() {
  return fields_detail::ListsEveryFieldOf<T>();
}

#endif  // WMLWRITER_ELEMENTS_FIELDS_H_
