// SPDX-License-Identifier: MIT
// The headers and footers that each section shows, named by the section
// itself, and the page colours that its headers draw (page_colours.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/page_colours.h"

namespace {

// The where-codes of the types of header and footer that pages show:
// default, first, even.
constexpr int32_t kWhereCodes[] = {0, 1, 4};
constexpr int32_t kWhereFirst = 1;
constexpr int32_t kWhereEven = 4;

// Whether some page of `section` shows its header or footer of `where`.
bool PagesShow(int32_t where, const Section& section, const WordProcessingMLDocument& document) {
  if (where == kWhereFirst) return section.titlePage.value == 1;
  if (where == kWhereEven) return document.settings.evenAndOddHeaders == 1;
  return true;
}

// The id of the part of the type of `where` in `references`; null for none.
const std::string* IdOfType(const std::vector<HeaderFooterReference>& references, int32_t where) {
  const char* type = HeaderFooterReference("", where, "").type();
  for (const HeaderFooterReference& reference : references) {
    if (std::strcmp(reference.type(), type) == 0) return &reference.relationshipId;
  }
  return nullptr;
}

template <typename Part>
Part* PartWithId(std::list<Part>& parts, const std::string& id) {
  for (Part& part : parts) {
    if (part.relationshipId == id) return &part;
  }
  return nullptr;
}

bool SameColours(const std::vector<PageColour>& a, const std::vector<PageColour>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].rgb != b[i].rgb || a[i].opacity != b[i].opacity) return false;
  }
  return true;
}

// Whether a header that draws the colours of `drawnFor` (null: none) shows
// the pages of `section` as their own.
bool DrawsColoursOf(const Section* drawnFor, const Section& section) {
  if (drawnFor == nullptr) return section.pageColours.empty();
  return SameColours(drawnFor->pageColours, section.pageColours) &&
         drawnFor->pageSize.width == section.pageSize.width &&
         drawnFor->pageSize.height == section.pageSize.height;
}

// The page colours of `section` as one run of page-sized shapes; null for a
// section without colour.
std::unique_ptr<TextRun> PageColoursOf(const Section& section) {
  if (section.pageColours.empty()) return nullptr;
  auto run = std::make_unique<TextRun>();
  for (const PageColour& colour : section.pageColours) {
    run->AddObject(NewPageBackground(colour, section));
  }
  return run;
}

// What a section shows of one type of header, which the next section
// inherits: the part, the part whose blocks it writes, and the section
// whose colours it draws (null: none).
struct ShownHeader {
  std::string id;
  const WordProcessingMLHeaderFooter* content;
  const Section* colouredBy;
};

class HeaderSettler {
 public:
  explicit HeaderSettler(WordProcessingMLDocument& document) : document_(document) {}

  void Settle(Section& section) {
    for (size_t t = 0; t < std::size(kWhereCodes); ++t) {
      SettleType(section, kWhereCodes[t], shown_[t]);
    }
  }

  // The copies' drawings and shapes take ids past every id that the
  // document gives, each copy its own range; known once every shape of
  // the document is made.
  void ShiftCopiedIds() {
    const int64_t drawings = static_cast<int64_t>(document_.images.size());
    const int64_t shapes = NextShapeNumber();
    int64_t copy = 0;
    for (WordProcessingMLHeader* part : copies_) {
      ++copy;
      part->ShiftIds(ClampedShift(copy * drawings), ClampedShift(copy * shapes));
    }
  }

 private:
  static int32_t ClampedShift(int64_t shift) {
    return static_cast<int32_t>(std::min<int64_t>(shift, std::numeric_limits<int32_t>::max()));
  }

  void SettleType(Section& section, int32_t where, std::optional<ShownHeader>& shown) {
    const bool coloured = !section.pageColours.empty();
    if (const std::string* own = IdOfType(section.headerReferences, where)) {
      WordProcessingMLHeader* part = PartWithId(document_.headers, *own);
      if (part == nullptr) return;
      part->pageColours = PageColoursOf(section);
      shown = ShownHeader{*own, part, coloured ? &section : nullptr};
      return;
    }
    if (!shown) {
      if (!coloured || !PagesShow(where, section, document_)) return;
      WordProcessingMLHeader& empty = AddHeader(section, where);
      empty.pageColours = PageColoursOf(section);
      shown = ShownHeader{empty.relationshipId, &empty, &section};
      return;
    }
    // Pages that never show the type show no colour of it either.
    if (!PagesShow(where, section, document_) || DrawsColoursOf(shown->colouredBy, section)) {
      section.AddHeaderReference(where, shown->id);
      return;
    }
    WordProcessingMLHeader& copy = AddHeader(section, where);
    copy.CopyContentOf(*shown->content);
    copy.pageColours = PageColoursOf(section);
    copies_.push_back(&copy);
    shown = ShownHeader{copy.relationshipId, shown->content, coloured ? &section : nullptr};
  }

  WordProcessingMLHeader& AddHeader(Section& section, int32_t where) {
    return document_.AddHeaderPart(static_cast<_LE_WHEREVISIBLE>(where), section);
  }

  WordProcessingMLDocument& document_;
  std::optional<ShownHeader> shown_[std::size(kWhereCodes)];
  std::vector<WordProcessingMLHeader*> copies_;
};

// Footers draw no colour: a section shows the footer it inherits itself.
class FooterSettler {
 public:
  void Settle(Section& section) {
    for (size_t t = 0; t < std::size(kWhereCodes); ++t) {
      const int32_t where = kWhereCodes[t];
      if (const std::string* own = IdOfType(section.footerReferences, where)) {
        shown_[t] = *own;
      } else if (!shown_[t].empty()) {
        section.AddFooterReference(where, shown_[t]);
      }
    }
  }

 private:
  std::string shown_[std::size(kWhereCodes)];
};

}  // namespace

void SettleHeadersAndFooters(WordProcessingMLDocument& document) {
  HeaderSettler headers(document);
  FooterSettler footers;
  for (Section& section : document.body.sections) {
    headers.Settle(section);
    footers.Settle(section);
  }
  headers.ShiftCopiedIds();
}
