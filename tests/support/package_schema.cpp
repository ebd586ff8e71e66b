// SPDX-License-Identifier: MIT
// Package: validation of every XML part against the schemas, with the
// forms the writer keeps on purpose allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "check/part_names.h"
#include "check/schema_check.h"
#include "support/package.h"

namespace {

using package_check::IsXmlPart;
using package_check::SchemaFault;
using package_check::SchemaFaults;
using package_check::SchemaLoadError;

// False (after a notice or a failure) when validation cannot run.
bool SchemaReady() {
  // An absent schema folder is no failure, so tests still pass on a machine without the schemas. A
  // folder that is there but does not load fails the test below, since that would otherwise look
  // like a valid package.
  if (!package_check::SchemaFolderPresentOrNotice()) return false;
  if (!SchemaLoadError().empty()) {
    ADD_FAILURE() << "cannot load the schemas: " << SchemaLoadError();
    return false;
  }
  return true;
}

std::set<Deviation> AsSet(const std::vector<Deviation>& deviations) {
  return std::set<Deviation>(deviations.begin(), deviations.end());
}

}  // namespace

std::vector<std::string> Package::SchemaErrors(const std::string& part,
                                               const std::vector<Deviation>& alsoAllowed) const {
  std::vector<std::string> errors;
  if (!SchemaReady()) return errors;
  xmlDoc* document = Xml(part);
  if (document == nullptr) return errors;
  for (const SchemaFault& fault : SchemaFaults(document, AsSet(alsoAllowed))) {
    errors.push_back(fault.path + ": " + fault.message);
  }
  return errors;
}

void Package::ExpectSchemaValid(const std::vector<Deviation>& alsoAllowed,
                                const SchemaErrorFilter& alsoIgnored) const {
  if (!SchemaReady()) return;
  // Caps the failures for one part. With 53 faults the test gets 50 detailed failures and then one
  // that says "and 3 more".
  const size_t kReportedPerPart = 50;
  std::set<Deviation> extra = AsSet(alsoAllowed);
  for (const Entry& entry : entries_) {
    if (!IsXmlPart(entry.name)) continue;
    xmlDoc* document = Xml(entry.name);
    if (document == nullptr) continue;
    std::vector<SchemaFault> faults = SchemaFaults(document, extra);
    // The filter is a nullable function and null by default. Calling an empty std::function would
    // throw, hence the test.
    if (alsoIgnored) {
      // Filtering comes before the cap, so errors that are let through neither use up the 50
      // places nor appear in the count of the rest. The filter sees the same "<path>: <message>"
      // text that SchemaErrors returns.
      faults.erase(std::remove_if(faults.begin(), faults.end(),
                                  [&](const SchemaFault& fault) {
                                    return alsoIgnored(fault.path + ": " + fault.message);
                                  }),
                   faults.end());
    }
    for (size_t i = 0; i < faults.size() && i < kReportedPerPart; ++i) {
      ADD_FAILURE() << "schema error in " << entry.name << " line " << faults[i].line << " at "
                    << faults[i].path << ": " << faults[i].message;
    }
    if (faults.size() > kReportedPerPart) {
      ADD_FAILURE() << "and " << faults.size() - kReportedPerPart << " more schema errors in "
                    << entry.name;
    }
  }
}
