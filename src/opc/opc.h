// SPDX-License-Identifier: MIT
// The OPC package writer: a ZIP package in Open Packaging Conventions form,
// written through caller-supplied file callbacks or straight into a file.
//
// Parts are created with their content types and written through output
// streams; several streams may be open at once (each is buffered and becomes
// its ZIP entry when it is closed). Relationships are stored and written,
// with "[Content_Types].xml", when the container is closed. The writer never
// throws: a failure of the sink is remembered and reported by
// opcContainerClose.
//
// The ZIP holds, in this order: the parts, in the order their streams were
// closed; "[Content_Types].xml" (the defaults in registration order, then one
// override per part that has a content type, in creation order);
// "_rels/.rels"; the relationship part of every part that has relationships,
// in the order the parts were created. Every entry is stamped 1980-01-01
// 00:00, so the same calls always give the same bytes. A package of 65,535
// entries or more, or past 4 GiB, gets ZIP64 records; the callbacks count in
// 32 bits, so only a package written straight into a file can pass 4 GiB.
#ifndef WMLWRITER_OPC_OPC_H_
#define WMLWRITER_OPC_OPC_H_

#include <cstdint>

struct opcContainer;
struct opcPart;
struct opcContainerOutputStream;

enum opcContainerOpenMode : int32_t {
  OPC_OPEN_WRITE_ONLY = 1,  // create or truncate
};

enum opcContainerCloseMode : int32_t {
  OPC_CLOSE_NOW = 0,   // give up: free everything, write nothing more
  OPC_CLOSE_TRIM = 1,  // finish the package, then trim the sink to its length
};

// Compression of a part's ZIP entry. 4 is deflate at zlib level 1.
enum opcCompressionOption : int32_t {
  OPC_COMPRESSIONOPTION_NONE = 0,
  OPC_COMPRESSIONOPTION_NORMAL = 1,
  OPC_COMPRESSIONOPTION_MAXIMUM = 2,
  OPC_COMPRESSIONOPTION_FAST = 3,
  OPC_COMPRESSIONOPTION_SUPERFAST = 4,
};

// File callbacks of opcContainerOpenIO; each takes the caller's context.
// read and write return the number of bytes moved (possibly fewer than
// asked); seek returns the new position; trim, flush and close return 0 on
// success.
using opcFileReadCallback = uint32_t(void* context, uint8_t* buffer, uint32_t length);
using opcFileWriteCallback = uint32_t(void* context, const uint8_t* buffer, uint32_t length);
using opcFileSeekCallback = uint32_t(void* context, uint32_t offset);
using opcFileTrimCallback = int32_t(void* context, uint32_t newLength);
using opcFileCloseCallback = int32_t(void* context);
using opcFileFlushCallback = int32_t(void* context);

// Opens a package written straight into the file `fileName` (UTF-8), which
// is opened with the host's fopenU8 and the mode "w+b". Null on failure.
opcContainer* opcContainerOpen(const char* fileName, opcContainerOpenMode mode);

// Opens a package written through the callbacks; `initialSize` is the size
// of the sink (the writer never seeks past it). The sink is first seeked to
// 0; read is never called and may be null. Null on failure.
opcContainer* opcContainerOpenIO(opcFileReadCallback* read, opcFileWriteCallback* write,
                                 opcFileCloseCallback* close, opcFileSeekCallback* seek,
                                 opcFileTrimCallback* trim, opcFileFlushCallback* flush,
                                 void* context, uint32_t initialSize, opcContainerOpenMode mode);

// Registers the default content type of an extension ("xml"). False when
// the arguments are null or empty.
bool opcExtensionRegister(opcContainer* container, const char* extension, const char* contentType);

// Creates the part `name` (without a leading "/", e.g. "word/document.xml")
// with a content type (may be null). An existing part of that name is
// returned instead, and gets the content type only if it has none yet.
// Null when the container or name is null or empty.
opcPart* opcPartCreate(opcContainer* container, const char* name, const char* contentType,
                       int32_t flags);

// Opens the output stream of a part. Null when container or part is null;
// null too, and the container marked failed, for a part of another
// container, a part that already has or had a stream, or an unknown option.
opcContainerOutputStream* opcContainerCreateOutputStream(opcContainer* container, opcPart* part,
                                                         opcCompressionOption compression);

// Appends bytes to a stream; returns the count taken (all of them, or 0 for
// a null stream; 0 too, and the container marked failed, for null data or
// bytes that could not be buffered).
uint32_t opcContainerWriteOutputStream(opcContainerOutputStream* stream, const uint8_t* data,
                                       uint32_t length);

// Closes the stream and writes the part's ZIP entry through the sink. False
// when the stream is null or the entry could not be written (the failure is
// also remembered for opcContainerClose).
bool opcContainerCloseOutputStream(opcContainerOutputStream* stream);

// Adds the relationship `relationshipId` from `source` (null: the package
// root) to the part `target`, written relative to the source's folder. False
// when an argument is null or empty, or a part belongs to another container;
// false, and the container marked failed, when the source already has a
// relationship with that id.
bool opcRelationAdd(opcContainer* container, opcPart* source, const char* relationshipId,
                    opcPart* target, const char* relationshipType);

// Adds an external relationship (TargetMode="External") to the URI `target`,
// written as given (only escaped for XML). False as for opcRelationAdd.
bool opcRelationAddExternal(opcContainer* container, opcPart* source, const char* relationshipId,
                            const char* target, const char* relationshipType);

// Closes the container and frees it. OPC_CLOSE_TRIM writes
// "[Content_Types].xml", the relationship parts and the ZIP directory, then
// calls trim with the final length, flush and close (the file form flushes
// and closes its file). OPC_CLOSE_NOW writes nothing more and only calls
// close (or closes the file). A stream still open at OPC_CLOSE_TRIM is
// dropped, the rest of the package is still finished, and the result is
// false. Returns false when anything the package needed failed to
// reach the sink (a short write, a failed seek, a stream left open), or when
// `container` is null; true for OPC_CLOSE_NOW otherwise. When a package
// written straight into a file fails, errno then holds the system's reason
// for the file's first failure.
bool opcContainerClose(opcContainer* container, opcContainerCloseMode mode);

#endif  // WMLWRITER_OPC_OPC_H_
