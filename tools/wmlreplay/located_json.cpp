// SPDX-License-Identifier: MIT
#include "located_json.h"

#include <algorithm>
#include <iterator>

#include "script_fault.h"

namespace wmlreplay {
namespace {

// Walks the text for the parser and counts what it has read, so that at
// each parser event the builder knows where in the text it is.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* begin, const char* at, size_t* consumed)
      : begin_(begin), at_(at), consumed_(consumed) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    *consumed_ = static_cast<size_t>(at_ - begin_);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* begin_;
  const char* at_;
  size_t* consumed_;
};

// The lines of a text, by the offsets of its line feeds.
class LineTable {
 public:
  explicit LineTable(std::string_view text) : text_(text) {
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\n') lineFeeds_.push_back(at);
    }
  }
  // The line (from 1) that holds the character at `offset`.
  int LineAt(size_t offset) const {
    const auto before = std::lower_bound(lineFeeds_.begin(), lineFeeds_.end(), offset);
    return static_cast<int>(before - lineFeeds_.begin()) + 1;
  }
  // The column (from 1) of the character at `offset` in its line, counted
  // in characters as an editor shows them: UTF-8 continuation bytes do not
  // count.
  int ColumnAt(size_t offset) const {
    const int line = LineAt(offset);
    size_t at = line == 1 ? 0 : lineFeeds_[static_cast<size_t>(line) - 2] + 1;
    int column = 1;
    for (; at < offset && at < text_.size(); ++at) {
      if ((static_cast<unsigned char>(text_[at]) & 0xC0) != 0x80) ++column;
    }
    return column;
  }

 private:
  std::string_view text_;
  std::vector<size_t> lineFeeds_;
};

}  // namespace

// nlohmann's SAX interface: builds the document and notes the line of every
// key and array element. Each event comes right after the parser has read
// the token's last character (a number's is the character that ends it,
// which lies on the number's line), so that character's line is the value's.
class LocatingBuilder {
 public:
  LocatingBuilder(LocatedJson& out, const LineTable& lines, const size_t& consumed)
      : out_(out), lines_(lines), consumed_(consumed) {}

  bool null() { return Insert(Json(nullptr)); }
  bool boolean(bool value) { return Insert(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Insert(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Insert(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
    return Insert(Json(value));
  }
  bool string(Json::string_t& value) { return Insert(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return Insert(Json::binary(std::move(value))); }

  bool start_object(std::size_t /*elements*/) { return Open(Json::object()); }
  bool start_array(std::size_t /*elements*/) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    Json& object = *open_.back().value;
    if (object.contains(name)) {
      error_ = std::to_string(CurrentLine()) + ": \"" + name + "\" appears twice in one object";
      return false;
    }
    pendingKey_ = name;
    out_.lines_[open_.back().pointer + "/" + EscapePointerKey(name)] = CurrentLine();
    return true;
  }

  // The error as "LINE:COLUMN: what is wrong". `position` counts the
  // bytes read, the offending one last. nlohmann's text,
  // "[json.exception.parse_error.101] parse error at line 2, column 9:
  // syntax error ...", loses its id and its place, which comes first here.
  bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& error) {
    std::string what = error.what();
    const size_t placeEnd = what.find(": ");
    if (what.rfind("[json.exception.", 0) == 0 && placeEnd != std::string::npos)
      what.erase(0, placeEnd + 2);
    const size_t offset = position == 0 ? 0 : position - 1;
    error_ = std::to_string(lines_.LineAt(offset)) + ":" + std::to_string(lines_.ColumnAt(offset)) +
             ": " + what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct OpenContainer {
    Json* value;
    std::string pointer;
  };

  int CurrentLine() const { return lines_.LineAt(consumed_ == 0 ? 0 : consumed_ - 1); }

  // Puts `value` into the innermost open container (or makes it the root)
  // and gives where it went.
  std::pair<Json*, std::string> Place(Json value) {
    if (open_.empty()) {
      out_.root_ = std::move(value);
      out_.lines_[""] = CurrentLine();
      return {&out_.root_, ""};
    }
    OpenContainer& parent = open_.back();
    if (parent.value->is_array()) {
      const std::string pointer = parent.pointer + "/" + std::to_string(parent.value->size());
      parent.value->push_back(std::move(value));
      out_.lines_[pointer] = CurrentLine();
      return {&parent.value->back(), pointer};
    }
    const std::string pointer = parent.pointer + "/" + EscapePointerKey(pendingKey_);
    Json& placed = (*parent.value)[pendingKey_];
    placed = std::move(value);
    return {&placed, pointer};
  }

  bool Insert(Json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(Json container) {
    auto [placed, pointer] = Place(std::move(container));
    open_.push_back({placed, pointer});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  LocatedJson& out_;
  const LineTable& lines_;
  const size_t& consumed_;
  std::vector<OpenContainer> open_;  // a parent is never changed while a child is open
  std::string pendingKey_;
  std::string error_;
};

LocatedJson LocatedJson::Parse(std::string_view text, const std::string& sourceName) {
  LocatedJson out;
  const LineTable lines(text);
  size_t consumed = 0;
  LocatingBuilder builder(out, lines, consumed);
  const char* begin = text.data();
  const bool parsed = Json::sax_parse(CountingIterator(begin, begin, &consumed),
                                      CountingIterator(begin, begin + text.size(), &consumed),
                                      &builder, nlohmann::json::input_format_t::json,
                                      /*strict=*/true, /*ignore_comments=*/true);
  if (!parsed) throw ScriptError(sourceName + ":" + builder.error());
  return out;
}

int LocatedJson::LineOf(std::string pointer) const {
  while (true) {
    const auto found = lines_.find(pointer);
    if (found != lines_.end()) return found->second;
    if (pointer.empty()) return 0;
    pointer.erase(pointer.rfind('/'));
  }
}

}  // namespace wmlreplay
