// SPDX-License-Identifier: MIT
#include "api/builder_state.h"

std::unique_ptr<WordProcessingMLDocument> theDocument;
ContainerStack containerStack;
std::string currentHyperlinkId;
bool tablesInHeadersAndFooters = false;

WordProcessingMLDocument& CurrentDocument() {
  if (!theDocument) throw NoDocument();
  return *theDocument;
}

Section& CurrentSectionOrDefault() {
  Body& body = CurrentDocument().body;
  if (Section* section = body.LastSection()) return *section;
  return body.AppendSection(Section());
}

void DiscardDocument() {
  theDocument.reset();
  // The entries point into the destroyed document; nothing may reach them.
  containerStack.clear();
}
