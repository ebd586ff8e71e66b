#include "elements/element.h"

#include <utility>

xmlNodePtr Element::Write(WordProcessingMLDocument* /*document*/, xmlNodePtr parent) const {
  return NewChild(parent, name);
}

ElementList& ElementList::operator=(ElementList&& other) noexcept {
  if (this != &other) {
    Clear();
    children_ = std::move(other.children_);
  }
  return *this;
}

Element& ElementList::Add(std::unique_ptr<Element> child) {
  children_.push_back(std::move(child));
  return *children_.back();
}

Element& ElementList::InsertFirst(std::unique_ptr<Element> child) {
  children_.insert(children_.begin(), std::move(child));
  return *children_.front();
}

void ElementList::Append(ElementList&& other) {
  for (auto& child : other.children_) children_.push_back(std::move(child));
  other.children_.clear();
}

std::unique_ptr<Element> ElementList::RemoveLast() {
  if (children_.empty()) return nullptr;
  std::unique_ptr<Element> last = std::move(children_.back());
  children_.pop_back();
  return last;
}

void ElementList::Clear() {
  for (auto& child : children_) child.reset();
  children_.clear();
}

void ElementList::WriteAll(WordProcessingMLDocument* document, xmlNodePtr parent) const {
  for (const auto& child : children_) child->Write(document, parent);
}

buff_of<char> FormatInteger(int32_t value) {
  buff_of<char> text;
  text.addf("%d", value);
  return text;
}

buff_of<char> FormatDecimal(double value) {
  buff_of<char> text;
  text.addf("%.2f", value);
  size_t n = text.length();
  while (n > 0 && text.text[n - 1] == '0') --n;
  if (n > 0 && text.text[n - 1] == '.') --n;
  text.resize(n);
  return text;
}

buff_of<char> FormatColor(int32_t rgb) {
  return buff_of_f<char>("%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
}

buff_of<char> FormatVmlColor(int32_t rgb) {
  return buff_of_f<char>("#%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
}

void SetIntAttr(xmlNodePtr node, const char* attribute, int32_t value, int32_t unset) {
  if (value == unset) return;
  SetAttr(node, attribute, FormatInteger(value).text);
}

void SetSwitchAttr(xmlNodePtr node, const char* attribute, int32_t value) {
  if (value == 0) SetAttr(node, attribute, "false");
  if (value == 1) SetAttr(node, attribute, "true");
}

void SetColorAttr(xmlNodePtr node, const char* attribute, int32_t rgb) {
  if (rgb == kUnset) return;
  SetAttr(node, attribute, FormatColor(rgb).text);
}

void SetDecimalAttr(xmlNodePtr node, const char* attribute, double value) {
  SetAttr(node, attribute, FormatDecimal(value).text);
}

xmlNodePtr NewElementNode(const Element& element, xmlNodePtr parent) {
  if (!element.HasContent()) return nullptr;
  return NewChild(parent, element.name);
}

bool AnyHasContent(std::initializer_list<const Element*> members) {
  for (const Element* member : members) {
    if (member->HasContent()) return true;
  }
  return false;
}

void WriteMembers(WordProcessingMLDocument* document, xmlNodePtr node,
                  std::initializer_list<const Element*> members) {
  if (node == nullptr) return;
  for (const Element* member : members) member->Write(document, node);
}
