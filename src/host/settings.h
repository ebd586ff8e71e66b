// SPDX-License-Identifier: MIT
// The host settings that the library reads, and the one way it reads them.
#ifndef WMLWRITER_HOST_SETTINGS_H_
#define WMLWRITER_HOST_SETTINGS_H_

#include <cstdint>
#include <optional>

// The capacity of the package's memory buffer, in units of 1,048,576 bytes.
constexpr const char kCapacitySetting[] = "Global.MaxOOXMLMemFileSizeGB";
// 1 builds the tables that a host adds to a header or footer; otherwise
// they are dropped.
constexpr const char kHeaderFooterTablesSetting[] = "Global.OOXMLHeaderFooterTables";

// 1 leaves an error record for each piece of content that the library
// drops by rule; otherwise drops are only noted in the call trace.
constexpr const char kReportDroppedSetting[] = "Global.OOXMLReportDropped";

// Every setting above, for a record of what a document was built with.
constexpr const char* kLibrarySettings[] = {kCapacitySetting, kHeaderFooterTablesSetting,
                                            kReportDroppedSetting};

// The value of the host setting `name`; none when the host has no such
// setting.
std::optional<int32_t> HostSetting(const char* name);

#endif  // WMLWRITER_HOST_SETTINGS_H_
