// SPDX-License-Identifier: MIT
// Elements built for the white-box tests of the elements and parts: a text
// run, a paragraph of one, and an element that records its destruction.
#ifndef WMLWRITER_TESTS_SUPPORT_ELEMENTS_H_
#define WMLWRITER_TESTS_SUPPORT_ELEMENTS_H_

#include <memory>
#include <string>
#include <vector>

#include "elements/element.h"
#include "elements/paragraph.h"
#include "elements/run.h"

// An element that records its destruction, to show the order in which an
// owner destroys its children.
class Probe : public Element {
 public:
  Probe(std::vector<int>* log, int id) : Element("t:probe"), log_(log), id_(id) {}
  ~Probe() override { log_->push_back(id_); }

 private:
  std::vector<int>* log_;
  int id_;
};

// A run holding `text`.
inline std::unique_ptr<TextRun> TextRunOf(const std::string& text) {
  auto run = std::make_unique<TextRun>();
  run->AddChild(std::make_unique<RunText>(text));
  return run;
}

// A paragraph holding one run of `text`.
inline std::unique_ptr<Paragraph> ParagraphWithText(const std::string& text) {
  auto paragraph = std::make_unique<Paragraph>();
  paragraph->AddChild(TextRunOf(text));
  return paragraph;
}

#endif  // WMLWRITER_TESTS_SUPPORT_ELEMENTS_H_
