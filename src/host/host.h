// SPDX-License-Identifier: MIT
// The host runtime services that the library uses, and the host's error
// enumeration. The host supplies them; nothing else in the library reaches
// the host.
//
// Used here: buff_of<char> and buff_of_f<char> (attribute texts), Utf8Str
// (the target's path) and the runtime's UTF-16 and UTF-8 conversion that
// it is made of (every other UTF-16 text from the host, with the characters
// a document may hold), strcpy_r, fopenU8 (the package writer's own file),
// _kMavSetError (the memory buffer cannot be had or is too
// small), kMavIsStreamFile, kMavOpenU8 / kMavWrite / kMavClose (writing the
// finished package), kMavSettingGetHandle / kMavSettingGetInt (the capacity
// setting).
#ifndef WMLWRITER_HOST_HOST_H_
#define WMLWRITER_HOST_HOST_H_

#include <wmlhost/runtime.h>
#include <wmlhost/unicode.h>

#endif  // WMLWRITER_HOST_HOST_H_
