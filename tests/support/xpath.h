// SPDX-License-Identifier: MIT
// XPath over a part of a package under test, with every prefix of the
// package's namespaces registered. An expression that cannot be evaluated
// fails the running test and gives no result.
#ifndef WMLWRITER_TESTS_SUPPORT_XPATH_H_
#define WMLWRITER_TESTS_SUPPORT_XPATH_H_

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <vector>

namespace test_xpath {

struct XPathObjectFree {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using OwnedXPathObject = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

// The result of `expr` on `document` (the part named `part`, for the
// failure); null without a document or when the expression fails.
OwnedXPathObject Evaluate(xmlDoc* document, const std::string& part, const std::string& expr);
// The nodes of a node-set result, in document order; none for other results.
std::vector<xmlNodePtr> NodesOf(const xmlXPathObject* result);

// The four readings of a result that Package offers (see package.h).
std::string StringOf(xmlDoc* document, const std::string& part, const std::string& expr);
int CountOf(xmlDoc* document, const std::string& part, const std::string& expr);
std::vector<std::string> StringsOf(xmlDoc* document, const std::string& part,
                                   const std::string& expr);
bool ExistsIn(xmlDoc* document, const std::string& part, const std::string& expr);

}  // namespace test_xpath

#endif  // WMLWRITER_TESTS_SUPPORT_XPATH_H_
