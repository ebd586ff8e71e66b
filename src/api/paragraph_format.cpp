// SPDX-License-Identifier: MIT
#include "api/paragraph_format.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "api/builder_state.h"
#include "api/char_format.h"
#include "api/host_text.h"
#include "api/host_units.h"
#include "elements/numbering.h"

namespace {

// _PARAGRAPHFORMAT::mask
constexpr uint32_t kAlignmentValid = 0x001;
constexpr uint32_t kFirstLineIndentValid = 0x002;
constexpr uint32_t kLeftIndentValid = 0x004;
constexpr uint32_t kRightIndentValid = 0x008;
constexpr uint32_t kSpaceBeforeValid = 0x010;
constexpr uint32_t kSpaceAfterValid = 0x020;
constexpr uint32_t kLineSpacingValid = 0x040;
constexpr uint32_t kListNumberingValid = 0x080;
constexpr uint32_t kBreakBeforeValid = 0x100;
constexpr uint32_t kDropCapLineSpacing = 0x200;

// _PARAGRAPHFORMAT::extraMask
constexpr uint32_t kBorderFormatValid = 0x01;
constexpr uint32_t kBulletFromBulletFormat = 0x04;
constexpr uint32_t kShadingColorValid = 0x20;

// _BORDERFORMAT::boxFlags
constexpr uint32_t kNoFrame = 0x04;

constexpr int32_t kBreakPageBefore = 0;
constexpr int32_t kBreakColumnBefore = 1;

constexpr int32_t kRuleSingle = 0;
constexpr int32_t kRuleOneAndAHalf = 2;
constexpr int32_t kRuleAtLeast = 3;
constexpr int32_t kRuleExact = 4;
constexpr int32_t kRuleMultiple = 5;

constexpr int32_t kNumberingBullet = 1;

constexpr int32_t kTabLeft = 0;
constexpr int32_t kTabClear = 6;
constexpr int32_t kLeaderNone = 0;
constexpr int32_t kLeaderHeavy = 4;
// The smallest position of the tab stop that follows a bullet.
constexpr int32_t kMinimumBulletTextTab = 144;

constexpr int32_t kBorderNoneOrLess = 2;

constexpr int32_t kFrameAnchorText = 2;
constexpr int32_t kDropCapDrop = 1;
constexpr int32_t kTextAlignmentBaseline = 1;
constexpr int32_t kShadingSolid = 1;

bool HasDropCap(const _PARAGRAPHFORMAT& format) {
  return format.dropCapDone == 0 && format.dropCap != 0 && format.dropCapLines > 0;
}

void AddColumnBreakRun(Paragraph& paragraph) {
  auto run = std::make_unique<TextRun>();
  auto lineBreak = std::make_unique<LineBreak>();
  lineBreak->type = 0;  // column
  run->AddChild(std::move(lineBreak));
  paragraph.AddChild(std::move(run));
}

void ApplyIndentation(Indentation& indentation, const _PARAGRAPHFORMAT& format) {
  if (format.mask & kLeftIndentValid) indentation.left = format.leftIndent;
  if (format.mask & kRightIndentValid) indentation.right = format.rightIndent;
  if (format.mask & kFirstLineIndentValid) {
    if (format.firstLineIndent >= 0) {
      indentation.firstLine = format.firstLineIndent;
    } else {
      indentation.hanging = Wrap32(-static_cast<int64_t>(format.firstLineIndent));
    }
  }
}

void ApplyLineSpacing(Spacing& spacing, const _PARAGRAPHFORMAT& format) {
  const bool exactOrAtLeast =
      format.lineSpacingRule == kRuleAtLeast || format.lineSpacingRule == kRuleExact;
  if ((format.mask & kDropCapLineSpacing) && HasDropCap(format)) {
    // The drop cap spans `dropCapLines` lines; the first line gives up a
    // third of its height so that the letter sits on the last baseline.
    if (exactOrAtLeast) {
      spacing.line = Wrap32(static_cast<int64_t>(format.lineSpacing) * format.dropCapLines -
                            format.lineSpacing / 3);
      spacing.lineRule = kRuleExact;
    }
    return;
  }
  if (exactOrAtLeast) {
    // An "at least" rule is written as exact: the host has already laid
    // the lines out.
    spacing.line = format.lineSpacing;
    spacing.lineRule = kRuleExact;
  } else if (format.lineSpacingRule == kRuleMultiple) {
    spacing.lineMultiple = Wrap32(static_cast<int64_t>(format.lineSpacingPercent) * 240) / 100;
    spacing.lineRule = kRuleMultiple;
  } else if (format.lineSpacingRule >= kRuleSingle && format.lineSpacingRule <= kRuleOneAndAHalf) {
    spacing.lineRule = format.lineSpacingRule;
  }
}

void ApplySpacing(Spacing& spacing, const _PARAGRAPHFORMAT& format) {
  if (format.mask & kLineSpacingValid) ApplyLineSpacing(spacing, format);
  if (format.mask & kSpaceBeforeValid) spacing.before = format.spaceBefore;
  if (format.mask & kSpaceAfterValid) spacing.after = format.spaceAfter;
}

// The level text of a number: prefix, the number of the list level ("%1"
// at level 0, "%2" at level 1, ...), suffix. Without both texts a numbered
// level still shows its number; a bullet type without its glyph shows
// nothing then.
std::string NumberLevelText(const _PARAGRAPHFORMAT& format, int32_t listLevel) {
  const std::string prefix = XmlTextFromHost(format.numberPrefix, std::size(format.numberPrefix));
  const std::string suffix = XmlTextFromHost(format.numberSuffix, std::size(format.numberSuffix));
  if (prefix.empty() && suffix.empty() && format.numberingType == kNumberingBullet) return "";
  return prefix + "%" + std::to_string(listLevel + 1) + suffix;
}

void ApplyBulletGlyph(Level& level, const _BULLETFORMAT& bullet) {
  level.runProperties.fonts.ascii = XmlTextFromHost(bullet.fontName, std::size(bullet.fontName));
  // A "?" is what a bullet glyph becomes when the host could not map it.
  std::string glyph = XmlTextFromHost(&bullet.bulletChar, 1);
  level.text.text = glyph == "?" ? "." : glyph;
}

// A tab stop's position. A stop cannot be written without one, and the
// element takes -1 as "no position", so a host position of -1 twips is
// written as 0.
int32_t TabPosition(int32_t twips) { return twips == kUnset ? 0 : twips; }

// The tab stops that separate the bullet from the text: one in the level at
// the bullet position, and in the paragraph a clear there and a left stop
// where the text begins.
void AddBulletTabStops(Level& level, Tabs& paragraphTabs, const _PARAGRAPHFORMAT& format) {
  level.paragraphProperties.tabs.Add(Tab(TabPosition(format.bulletIndent), kTabLeft));
  paragraphTabs.Add(Tab(TabPosition(format.bulletIndent), kTabClear));
  const int32_t textStart = Wrap32(static_cast<int64_t>(format.bulletIndent) +
                                   format.firstLineIndent + format.leftIndent);
  paragraphTabs.Add(Tab(std::max(textStart, kMinimumBulletTextTab), kTabLeft));
}

void ApplyListNumbering(ParagraphProperties& properties, const _PARAGRAPHFORMAT& format) {
  if (format.bulletFormat == nullptr)
    throw MissingRecord("bulletFormat is null for a list paragraph");
  const _BULLETFORMAT& bullet = *format.bulletFormat;

  // The definition defines the level that the paragraph refers to.
  const int32_t listLevel = ListLevelFromHost(format.listLevel);
  Level level;
  level.listLevel = listLevel;
  level.numberFormat.value = format.numberingType;
  // Start 0 lets equal levels share one list definition; a numbered list
  // that starts at a given number gets its own.
  level.start.value = (format.numberingStart != 0 && format.numberingType != kNumberingBullet)
                          ? format.numberingStart
                          : 0;
  if (format.bulletIndent != 0) AddBulletTabStops(level, properties.tabs, format);
  ApplyCharFormat(level.runProperties, bullet.charFormat);
  if ((format.extraMask & kBulletFromBulletFormat) && format.numberingType == kNumberingBullet) {
    ApplyBulletGlyph(level, bullet);
  } else {
    level.text.text = NumberLevelText(format, listLevel);
  }

  NumberingProperties& numbering = properties.numbering.Set();
  numbering.numberingId.value = CurrentDocument().numbering.AddList(level);
  numbering.level.value = listLevel;
}

void AddTabStops(Tabs& tabs, const _PARAGRAPHFORMAT& format) {
  if (format.tabCount <= 0) return;
  if (format.tabStops == nullptr) throw MissingRecord("tabStops is null while tabCount is above 0");
  for (int32_t i = 0; i < format.tabCount; ++i) {
    const _TABSTOP& stop = format.tabStops[i];
    // An alignment of -1 names no alignment, like every code outside the
    // table, whose stops are left out; the element would take it as unset
    // and write the stop without the alignment it needs.
    if (stop.alignment == kUnset) continue;
    const int32_t leader =
        (stop.leader >= kLeaderNone && stop.leader <= kLeaderHeavy) ? stop.leader : kLeaderNone;
    tabs.Add(Tab(TabPosition(stop.position), stop.alignment, leader));
  }
}

void ApplyDropCap(ParagraphProperties& properties, const _PARAGRAPHFORMAT& format) {
  // The first run that arrives is the letter; AddTextRun splits the rest
  // off while this is set.
  properties.suppressIndentation = true;
  properties.dropCapSize = format.dropCapFontSize / 50;
  FrameProperties& frame = properties.frame.Set();
  frame.dropCap = kDropCapDrop;
  frame.lines = format.dropCapLines;
  frame.hSpace = format.dropCapDistance;
  frame.hAnchor = kFrameAnchorText;
  frame.vAnchor = kFrameAnchorText;
}

void SetSolidShading(CellShading& shading, uint32_t colorRef) {
  shading.color = RgbFromHostColor(colorRef);
  shading.fill = shading.color;
  shading.pattern = kShadingSolid;
}

void ApplyBorderEdge(Border& edge, int32_t style, int32_t width, uint32_t colorRef, int32_t space) {
  if (style <= kBorderNoneOrLess) return;
  edge.style = style;
  edge.color = RgbFromHostColor(colorRef);
  edge.size = BorderEighthsFromTwips(style, width);
  edge.space = space / 20;  // twips to points
}

void ApplyFrame(FrameProperties& frame, const _BORDERFORMAT& border) {
  if (border.frameHeight != 0) frame.height = border.frameHeight;
  if (border.frameWidth != 0) frame.width = border.frameWidth;
  if (border.frameX != 0) frame.x = border.frameX;
  if (border.frameY != 0) frame.y = border.frameY;
  frame.hAnchor = border.frameHorizontalAnchor;
  frame.vAnchor = border.frameVerticalAnchor;
  if (border.frameHorizontalDistance >= 0) frame.hSpace = border.frameHorizontalDistance;
  if (border.frameVerticalDistance >= 0) frame.vSpace = border.frameVerticalDistance;
}

void ApplyBorderFormat(ParagraphProperties& properties, const _BORDERFORMAT& border) {
  ParagraphBorder& edges = properties.borders.Set();
  ApplyBorderEdge(edges.top, border.topStyle, border.topWidth, border.topColor, border.topSpace);
  ApplyBorderEdge(edges.bottom, border.bottomStyle, border.bottomWidth, border.bottomColor,
                  border.bottomSpace);
  ApplyBorderEdge(edges.left, border.leftStyle, border.leftWidth, border.leftColor,
                  border.leftSpace);
  ApplyBorderEdge(edges.right, border.rightStyle, border.rightWidth, border.rightColor,
                  border.rightSpace);
  if (border.noShading == 0 && border.boxShadingColor != kHostColorNoneOrWhite) {
    SetSolidShading(properties.shading.Set(), border.boxShadingColor);
  }
  if ((border.boxFlags & kNoFrame) == 0) ApplyFrame(properties.frame.Set(), border);
}

}  // namespace

void ApplyParagraphFormat(Paragraph& paragraph, _PARAGRAPHFORMAT& format) {
  // Built aside from what the paragraph has so far, then shared.
  ParagraphProperties properties = *paragraph.properties;
  // The column break is the paragraph's own first run, whatever the mask.
  if (format.breakType == kBreakColumnBefore) AddColumnBreakRun(paragraph);
  properties.textAlignment.value = kTextAlignmentBaseline;
  if (format.mask & kBreakBeforeValid) {
    properties.pageBreakBefore.value = format.breakType == kBreakPageBefore ? 1 : 0;
  }
  ApplyIndentation(properties.indentation, format);
  ApplySpacing(properties.spacing, format);
  if (format.mask & kAlignmentValid) properties.justification.value = format.alignment;
  if ((format.mask & kListNumberingValid) && format.numberingType != 0) {
    ApplyListNumbering(properties, format);
  }
  AddTabStops(properties.tabs, format);
  if (HasDropCap(format)) ApplyDropCap(properties, format);
  if ((format.extraMask & kShadingColorValid) && format.shadingColor != kHostColorNoneOrWhite) {
    SetSolidShading(properties.shading.Set(), format.shadingColor);
  }
  if ((format.extraMask & kBorderFormatValid) && format.borderFormat != nullptr) {
    ApplyBorderFormat(properties, *format.borderFormat);
  }
  paragraph.properties.ShareFrom(CurrentDocument().paragraphLooks, std::move(properties));
}
