// SPDX-License-Identifier: MIT
#include "elements/part_writer.h"

#include <libxml/parserInternals.h>

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "elements/part_arena.h"

namespace {

// The serialiser of WritePartDocument, WritePartNode and PartStreamWriter.
class PartWriter {
 public:
  PartWriter(XmlOutput output, void* context)
      : output_(output), context_(context), buffer_(new char[kBufferSize]) {}

  bool WriteDocument(const xmlDoc* document) {
    WriteDeclaration(document);
    WriteTopLevel(document->children, nullptr);
    return Finish();
  }

  bool WriteNode(const xmlNode* node) {
    WriteTree(node);
    return Finish();
  }

  void WriteDeclaration(const xmlDoc* document) {
    PutLiteral("<?xml version=");
    PutQuoted(document->version != nullptr ? Chars(document->version) : "1.0");
    PutLiteral(" encoding=\"UTF-8\"");
    if (document->standalone == 0) PutLiteral(" standalone=\"no\"");
    if (document->standalone == 1) PutLiteral(" standalone=\"yes\"");
    PutLiteral("?>\n");
  }

  // The top-level nodes from `first` up to `end` (null: to the last), each
  // followed by a line feed.
  void WriteTopLevel(const xmlNode* first, const xmlNode* end) {
    for (const xmlNode* child = first; child != end; child = child->next) {
      WriteTree(child);
      PutLiteral("\n");
    }
  }

  // The start tag of an element that has children, and its end tag.
  void WriteStartTag(const xmlNode* node) {
    WriteTagOpening(node);
    PutLiteral(">");
  }
  void WriteEndTag(const xmlNode* node) {
    PutLiteral("</");
    PutName(node->ns, node->name);
    PutLiteral(">");
  }

  void WriteLineFeed() { PutLiteral("\n"); }

  // Hands on what is buffered; false when the output failed at any point.
  bool Finish() {
    Flush();
    return !failed_;
  }

  // The element and its subtree, without recursion: nesting has no bound.
  // Inlined into every caller: called from two places, the walk was no
  // longer inlined, nor were the put helpers into it, and serialising took
  // an eighth more instructions.
  [[gnu::always_inline]] void WriteTree(const xmlNode* top) {
    const xmlNode* node = top;
    for (;;) {
      if (node->type == XML_ELEMENT_NODE) {
        WriteTagOpening(node);
        if (node->children != nullptr) {
          PutLiteral(">");
          node = node->children;
          continue;
        }
        PutLiteral("/>");
      } else if (node->type == XML_TEXT_NODE && node->content != nullptr) {
        if (node->name == xmlStringTextNoenc) {
          Put(Chars(node->content));
        } else {
          PutEscaped(Chars(node->content), kTextEscapes);
        }
      }
      // Leave the node: to its next sibling, closing every element that
      // ends on the way up.
      for (;;) {
        if (node == top) return;
        if (node->next != nullptr) {
          node = node->next;
          break;
        }
        node = node->parent;
        WriteEndTag(node);
      }
    }
  }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  // The characters that libxml2 escapes in text, and in attribute values.
  static constexpr char kTextEscapes[] = "<>&\r";
  static constexpr char kAttributeEscapes[] = "<>&\r\"\t\n";

  static const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

  // "<", the name, the namespaces and the attributes of an element.
  [[gnu::always_inline]] void WriteTagOpening(const xmlNode* node) {
    PutLiteral("<");
    PutName(node->ns, node->name);
    for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) WriteNamespace(ns);
    xmlAttrPtr attributes = node->properties;
    if (attributes == nullptr) return;
    if (PartArena::ListText* shared = PartArena::TextOf(attributes)) {
      if (shared->bytes != nullptr) {
        Put(shared->bytes, shared->length);
      } else {
        WriteAndKeepSharedList(node->doc, attributes, *shared);
      }
      return;
    }
    WriteAttributes(attributes);
  }

  void WriteAttributes(xmlAttrPtr attributes) {
    for (xmlAttrPtr attribute = attributes; attribute != nullptr; attribute = attribute->next) {
      WriteAttribute(attribute);
    }
  }

  // Writes a shared list the first time, and keeps what it wrote for the
  // next elements that have it; a list written across a flush of the
  // buffer, or when no memory is left to keep it, is written again next
  // time instead.
  void WriteAndKeepSharedList(const xmlDoc* document, xmlAttrPtr list, PartArena::ListText& text) {
    size_t start = used_;
    size_t flushes = flushes_;
    WriteAttributes(list);
    if (flushes_ != flushes) return;
    try {
      PartArena::Of(document).KeepText(text, buffer_.get() + start, used_ - start);
    } catch (const std::bad_alloc&) {
      // Written all the same, only not kept.
    }
  }

  void WriteNamespace(xmlNsPtr ns) {
    if (ns->type != XML_NAMESPACE_DECL || ns->href == nullptr) return;
    if (ns->prefix != nullptr && std::strcmp(Chars(ns->prefix), "xml") == 0) return;
    if (ns->prefix != nullptr) {
      PutLiteral(" xmlns:");
      Put(Chars(ns->prefix));
    } else {
      PutLiteral(" xmlns");
    }
    PutLiteral("=");
    PutQuoted(Chars(ns->href));
  }

  void WriteAttribute(xmlAttrPtr attribute) {
    PutLiteral(" ");
    PutName(attribute->ns, attribute->name);
    PutLiteral("=\"");
    for (xmlNodePtr value = attribute->children; value != nullptr; value = value->next) {
      if (value->type == XML_TEXT_NODE) {
        if (value->content != nullptr) PutEscaped(Chars(value->content), kAttributeEscapes);
      } else if (value->type == XML_ENTITY_REF_NODE) {
        PutLiteral("&");
        Put(Chars(value->name));
        PutLiteral(";");
      }
    }
    PutLiteral("\"");
  }

  [[gnu::always_inline]] void PutName(xmlNsPtr ns, const xmlChar* name) {
    if (ns != nullptr && ns->prefix != nullptr) {
      Put(Chars(ns->prefix));
      PutLiteral(":");
    }
    Put(Chars(name));
  }

  // A value in double quotes; one holding a double quote in single quotes,
  // or, holding both kinds, in double quotes with "&quot;".
  void PutQuoted(const char* text) {
    if (std::strchr(text, '"') == nullptr) {
      PutLiteral("\"");
      Put(text);
      PutLiteral("\"");
    } else if (std::strchr(text, '\'') == nullptr) {
      PutLiteral("'");
      Put(text);
      PutLiteral("'");
    } else {
      PutLiteral("\"");
      PutEscaped(text, "\"");
      PutLiteral("\"");
    }
  }

  // `text` with each character of `escapes` replaced by its reference.
  void PutEscaped(const char* text, const char* escapes) {
    for (;;) {
      size_t run = std::strcspn(text, escapes);
      Put(text, run);
      text += run;
      switch (*text) {
        case '\0':
          return;
        case '<':
          PutLiteral("&lt;");
          break;
        case '>':
          PutLiteral("&gt;");
          break;
        case '&':
          PutLiteral("&amp;");
          break;
        case '\r':
          PutLiteral("&#13;");
          break;
        case '"':
          PutLiteral("&quot;");
          break;
        case '\t':
          PutLiteral("&#9;");
          break;
        default:  // '\n'
          PutLiteral("&#10;");
          break;
      }
      ++text;
    }
  }

  template <size_t N>
  void PutLiteral(const char (&text)[N]) {
    Put(text, N - 1);
  }

  void Put(const char* text) { Put(text, std::strlen(text)); }

  void Put(const char* bytes, size_t length) {
    if (length > kBufferSize - used_) {
      PutBeyondBuffer(bytes, length);
      return;
    }
    std::memcpy(buffer_.get() + used_, bytes, length);
    used_ += length;
  }

  void PutBeyondBuffer(const char* bytes, size_t length) {
    Flush();
    if (length > kBufferSize) {
      Send(bytes, length);
      return;
    }
    std::memcpy(buffer_.get(), bytes, length);
    used_ = length;
  }

  void Flush() {
    Send(buffer_.get(), used_);
    used_ = 0;
    ++flushes_;
  }

  void Send(const char* bytes, size_t length) {
    if (failed_ || length == 0) return;
    if (!output_(context_, bytes, length)) failed_ = true;
  }

  XmlOutput output_;
  void* context_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  size_t flushes_ = 0;
  bool failed_ = false;
};

}  // namespace

bool WritePartDocument(const xmlDoc* document, XmlOutput output, void* context) {
  return PartWriter(output, context).WriteDocument(document);
}

bool WritePartNode(const xmlNode* node, XmlOutput output, void* context) {
  return PartWriter(output, context).WriteNode(node);
}

bool AppendPartNode(const xmlNode* node, std::string& text) {
  return WritePartNode(
      node,
      [](void* context, const char* bytes, size_t length) {
        static_cast<std::string*>(context)->append(bytes, length);
        return true;
      },
      &text);
}

struct PartStreamWriter::State {
  State(xmlDoc* document, xmlNodePtr container, XmlOutput output, void* context)
      : document(document), container(container), writer(output, context) {}

  xmlDoc* document;
  xmlNodePtr container;
  PartWriter writer;
  // The elements from the root down to the container; empty when the part
  // is written whole at the end.
  std::vector<xmlNodePtr> path;
  PartArena::Mark mark{};
  bool started = false;
};

PartStreamWriter::PartStreamWriter(xmlDoc* document, xmlNodePtr container, XmlOutput output,
                                   void* context)
    : state_(std::make_unique<State>(document, container, output, context)) {
  // Each element of the path must be the last child of the one above, so
  // that nothing but end tags follows the container's children.
  std::vector<xmlNodePtr> path;
  xmlNodePtr node = container;
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    if (node->next != nullptr) return;
    path.insert(path.begin(), node);
  }
  if (node != reinterpret_cast<xmlNodePtr>(document)) return;
  state_->path = std::move(path);
  state_->mark = PartArena::Of(document).Now();
}

PartStreamWriter::~PartStreamWriter() = default;

void PartStreamWriter::WriteChildren() {
  State& state = *state_;
  if (state.path.empty() || state.container->children == nullptr) return;
  if (!state.started) WriteStart();
  for (xmlNodePtr child = state.container->children; child != nullptr; child = child->next) {
    state.writer.WriteTree(child);
  }
  state.container->children = nullptr;
  state.container->last = nullptr;
  PartArena::Of(state.document).Rewind(state.mark);
}

bool PartStreamWriter::Finish() {
  WriteChildren();
  State& state = *state_;
  // A container that never had children is written as the empty element it
  // is, with the whole part.
  if (!state.started) return state.writer.WriteDocument(state.document);
  for (auto node = state.path.rbegin(); node != state.path.rend(); ++node) {
    state.writer.WriteEndTag(*node);
  }
  state.writer.WriteLineFeed();
  return state.writer.Finish();
}

// The declaration, the top-level nodes before the root, and the start tags
// down to the container, each followed by the children that come before
// the next element of the path.
void PartStreamWriter::WriteStart() {
  State& state = *state_;
  state.started = true;
  state.writer.WriteDeclaration(state.document);
  state.writer.WriteTopLevel(state.document->children, state.path.front());
  for (xmlNodePtr node : state.path) {
    state.writer.WriteStartTag(node);
    if (node == state.container) break;
    for (xmlNodePtr child = node->children; child != node->last; child = child->next) {
      state.writer.WriteTree(child);
    }
  }
}
