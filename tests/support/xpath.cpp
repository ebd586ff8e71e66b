// SPDX-License-Identifier: MIT
#include "support/xpath.h"

#include <gtest/gtest.h>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>

#include "check/namespaces.h"
#include "check/xml_nodes.h"

namespace test_xpath {

using package_check::Take;
using package_check::Trimmed;
using package_check::X;

namespace {

// Handler that libxml2 calls for each error while an expression is compiled or run; `data` is the
// userData set in Evaluate. Only the first non-empty message is kept, so later errors that follow
// from it don't replace it.
void CollectXPathError(void* data, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(data);
  if (message->empty()) *message = Trimmed(error->message);
}

}  // namespace

// Sets up a fresh context per call, registers the prefixes, evaluates, and frees the context
// again. The caller owns the result, but the nodes in it still belong to `document`, which must
// outlive their use.
OwnedXPathObject Evaluate(xmlDoc* document, const std::string& part, const std::string& expr) {
  if (document == nullptr) return nullptr;
  xmlXPathContextPtr context = xmlXPathNewContext(document);
  if (context == nullptr) {
    ADD_FAILURE() << "xmlXPathNewContext failed for " << part;
    return nullptr;
  }
  for (const package_namespaces::Prefix& p : package_namespaces::kAll)
    xmlXPathRegisterNs(context, X(p.prefix), X(p.uri));
  std::string message;
  // With its own handler the context passes errors to `message`, which the failure below then
  // quotes. The string has to live until the evaluation is over.
  context->error = CollectXPathError;
  context->userData = &message;
  OwnedXPathObject result(xmlXPathEvalExpression(X(expr.c_str()), context));
  xmlXPathFreeContext(context);
  if (result == nullptr) {
    ADD_FAILURE() << "XPath \"" << expr << "\" on " << part << " failed: " << message;
  }
  return result;
}

// Copies the node pointers only. libxml2 may represent an empty node-set by a null nodesetval,
// hence the extra test.
std::vector<xmlNodePtr> NodesOf(const xmlXPathObject* result) {
  std::vector<xmlNodePtr> nodes;
  if (result != nullptr && result->type == XPATH_NODESET && result->nodesetval != nullptr) {
    nodes.assign(result->nodesetval->nodeTab,
                 result->nodesetval->nodeTab + result->nodesetval->nodeNr);
  }
  return nodes;
}

// Follows XPath's string() conversion: a node-set gives the text of its first node, the number 3
// gives "3". An empty node-set and a failed expression both give "", but the latter has already
// failed the test.
std::string StringOf(xmlDoc* document, const std::string& part, const std::string& expr) {
  OwnedXPathObject result = Evaluate(document, part, expr);
  return result == nullptr ? std::string() : Take(xmlXPathCastToString(result.get()));
}

// Takes a node-set's size or a number's value, so `//w:p` and `count(//w:p)` agree. A fraction is
// cut off: 2.7 gives 2. A string or boolean result fails the test.
int CountOf(xmlDoc* document, const std::string& part, const std::string& expr) {
  OwnedXPathObject result = Evaluate(document, part, expr);
  if (result == nullptr) return 0;
  if (result->type == XPATH_NODESET) {
    return result->nodesetval == nullptr ? 0 : result->nodesetval->nodeNr;
  }
  if (result->type == XPATH_NUMBER) return static_cast<int>(result->floatval);
  ADD_FAILURE() << "XPath \"" << expr << "\" on " << part << " gives neither nodes nor a number";
  return 0;
}

// One string per node for a node-set, so no match gives an empty vector; a number, string or
// boolean gives exactly one string.
std::vector<std::string> StringsOf(xmlDoc* document, const std::string& part,
                                   const std::string& expr) {
  OwnedXPathObject result = Evaluate(document, part, expr);
  std::vector<std::string> strings;
  if (result == nullptr) return strings;
  if (result->type != XPATH_NODESET) {
    strings.push_back(Take(xmlXPathCastToString(result.get())));
    return strings;
  }
  for (xmlNodePtr node : NodesOf(result.get())) {
    strings.push_back(Take(xmlXPathCastNodeToString(node)));
  }
  return strings;
}

// A node-set exists when it has a node, whatever its text. Other results follow XPath's boolean():
// `count(//w:p)` is false at 0, a string is false when empty.
bool ExistsIn(xmlDoc* document, const std::string& part, const std::string& expr) {
  OwnedXPathObject result = Evaluate(document, part, expr);
  if (result == nullptr) return false;
  if (result->type == XPATH_NODESET) {
    return result->nodesetval != nullptr && result->nodesetval->nodeNr > 0;
  }
  return xmlXPathCastToBoolean(result.get()) != 0;
}

}  // namespace test_xpath
