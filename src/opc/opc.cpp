// SPDX-License-Identifier: MIT
// The package writer's handles and operations. A container keeps its parts
// in creation order, with their relationships, and the streams that are
// open; each stream deflates into its own buffer and becomes a ZIP entry
// when it is closed, so any number of streams may be open at once. The
// content types and relationship parts are generated at the close.
//
// Entries appear in the ZIP in this order: the parts, in the order their
// streams were closed; "[Content_Types].xml"; "_rels/.rels"; then the
// relationship part of every part that has relationships, in the order the
// parts were created.
#include "opc/opc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "opc/entry_buffer.h"
#include "opc/package_xml.h"
#include "opc/sink.h"
#include "opc/zip_writer.h"

namespace {

// The relationships from one source, in the order they were added.
class RelationshipList {
 public:
  // False when `relationship.id` is taken already.
  bool Add(opc::Relationship relationship) {
    if (!ids_.insert(relationship.id).second) return false;
    items_.push_back(std::move(relationship));
    return true;
  }
  const std::vector<opc::Relationship>& items() const { return items_; }

 private:
  std::vector<opc::Relationship> items_;
  std::set<std::string> ids_;
};

enum class PartState { kCreated, kStreamOpen, kWritten };

}  // namespace

struct opcPart {
  opcContainer* container;  // the owner
  std::string name;         // without a leading "/"
  std::string contentType;  // empty when the part has none
  RelationshipList relationships;
  PartState state = PartState::kCreated;
};

struct opcContainerOutputStream {
  opcContainer* container;
  opcPart* part;
  opc::EntryBuffer entry;

  opcContainerOutputStream(opcContainer* owner, opcPart* target, int level)
      : container(owner), part(target), entry(level) {}
};

struct opcContainer {
  std::unique_ptr<opc::ZipWriter> zip;
  std::vector<opc::ContentTypeDefault> defaults;
  std::vector<std::unique_ptr<opcPart>> parts;  // in creation order
  std::map<std::string, opcPart*, std::less<>> partsByName;
  RelationshipList packageRelationships;
  std::vector<std::unique_ptr<opcContainerOutputStream>> openStreams;
  // Something the package needed did not reach the sink, or was refused.
  bool failed = false;
};

namespace {

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Runs `body`; an exception (memory, container length) becomes `failure`
// and a failed container, so that none leaves the writer.
template <typename Result, typename Body>
Result Guarded(opcContainer* container, Result failure, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    if (container != nullptr) container->failed = true;
    return failure;
  }
}

opcContainer* NewContainer(std::unique_ptr<opc::Sink> sink) {
  if (sink == nullptr) return nullptr;
  auto container = std::make_unique<opcContainer>();
  container->zip = opc::ZipWriter::Open(std::move(sink));
  if (container->zip == nullptr) return nullptr;
  return container.release();
}

// The zlib level of a compression option; -1 for an unknown option.
int LevelOf(opcCompressionOption compression) {
  switch (compression) {
    case OPC_COMPRESSIONOPTION_NONE:
      return 0;
    case OPC_COMPRESSIONOPTION_NORMAL:
      return 6;  // zlib's default level
    case OPC_COMPRESSIONOPTION_MAXIMUM:
      return Z_BEST_COMPRESSION;
    case OPC_COMPRESSIONOPTION_FAST:
      return 2;
    case OPC_COMPRESSIONOPTION_SUPERFAST:
      return Z_BEST_SPEED;
  }
  return -1;
}

bool AddRelationship(opcContainer* container, opcPart* source, opc::Relationship relationship) {
  RelationshipList& list =
      source == nullptr ? container->packageRelationships : source->relationships;
  if (list.Add(std::move(relationship))) return true;
  container->failed = true;  // a second relationship with the same id would be lost
  return false;
}

bool WriteGeneratedPart(opcContainer* container, const std::string& name, const std::string& xml) {
  opc::EntryBuffer entry(Z_BEST_SPEED);
  bool buffered =
      entry.Append(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()) && entry.Finish();
  return container->zip->AddEntry(name, entry) && buffered;
}

bool WriteContentTypes(opcContainer* container) {
  std::vector<opc::ContentTypeOverride> overrides;
  for (const auto& part : container->parts) {
    if (!part->contentType.empty()) overrides.push_back({part->name, part->contentType});
  }
  return WriteGeneratedPart(container, opc::kContentTypesPartName,
                            opc::ContentTypesXml(container->defaults, overrides));
}

bool WriteRelationshipParts(opcContainer* container) {
  bool written =
      WriteGeneratedPart(container, opc::RelationshipsPartName(""),
                         opc::RelationshipsXml("", container->packageRelationships.items()));
  for (const auto& part : container->parts) {
    const auto& relationships = part->relationships.items();
    if (relationships.empty()) continue;
    written &= WriteGeneratedPart(container, opc::RelationshipsPartName(part->name),
                                  opc::RelationshipsXml(part->name, relationships));
  }
  return written;
}

bool FinishPackage(opcContainer* container) {
  // A stream still open is a part missing from the package; the rest is
  // still finished so that the sink holds a readable archive.
  bool complete = !container->failed && container->openStreams.empty();
  complete &= Guarded(container, false, [&] {
    return WriteContentTypes(container) && WriteRelationshipParts(container);
  });
  bool finished = container->zip->Finish();
  return complete && finished;
}

}  // namespace

opcContainer* opcContainerOpen(const char* fileName, opcContainerOpenMode mode) {
  if (IsEmpty(fileName) || mode != OPC_OPEN_WRITE_ONLY) return nullptr;
  return Guarded<opcContainer*>(nullptr, nullptr,
                                [&] { return NewContainer(opc::OpenFileSink(fileName)); });
}

opcContainer* opcContainerOpenIO(opcFileReadCallback* read, opcFileWriteCallback* write,
                                 opcFileCloseCallback* close, opcFileSeekCallback* seek,
                                 opcFileTrimCallback* trim, opcFileFlushCallback* flush,
                                 void* context, uint32_t initialSize, opcContainerOpenMode mode) {
  if (mode != OPC_OPEN_WRITE_ONLY) return nullptr;
  opc::SinkCallbacks callbacks{read, write, close, seek, trim, flush, context, initialSize};
  return Guarded<opcContainer*>(nullptr, nullptr,
                                [&] { return NewContainer(opc::MakeCallbackSink(callbacks)); });
}

bool opcExtensionRegister(opcContainer* container, const char* extension, const char* contentType) {
  if (container == nullptr || IsEmpty(extension) || IsEmpty(contentType)) return false;
  return Guarded(container, false, [&] {
    for (auto& entry : container->defaults) {
      if (entry.extension == extension) {  // registered again: the later type holds
        entry.contentType = contentType;
        return true;
      }
    }
    container->defaults.push_back({extension, contentType});
    return true;
  });
}

opcPart* opcPartCreate(opcContainer* container, const char* name, const char* contentType,
                       int32_t /*flags*/) {
  if (container == nullptr || IsEmpty(name)) return nullptr;
  return Guarded<opcPart*>(container, nullptr, [&] {
    auto found = container->partsByName.find(std::string_view(name));
    if (found != container->partsByName.end()) {
      opcPart* part = found->second;
      if (part->contentType.empty() && contentType != nullptr) part->contentType = contentType;
      return part;
    }
    auto part = std::make_unique<opcPart>();
    part->container = container;
    part->name = name;
    if (contentType != nullptr) part->contentType = contentType;
    opcPart* created = part.get();
    container->parts.push_back(std::move(part));
    container->partsByName.emplace(created->name, created);
    return created;
  });
}

opcContainerOutputStream* opcContainerCreateOutputStream(opcContainer* container, opcPart* part,
                                                         opcCompressionOption compression) {
  if (container == nullptr || part == nullptr) return nullptr;
  int level = LevelOf(compression);
  // A part of another container, a second stream of a part or an unknown
  // option would each lose the bytes the caller is about to write.
  if (part->container != container || part->state != PartState::kCreated || level < 0) {
    container->failed = true;
    return nullptr;
  }
  return Guarded<opcContainerOutputStream*>(container, nullptr, [&]() -> opcContainerOutputStream* {
    auto stream = std::make_unique<opcContainerOutputStream>(container, part, level);
    if (stream->entry.failed()) {
      container->failed = true;
      return nullptr;
    }
    container->openStreams.push_back(std::move(stream));
    part->state = PartState::kStreamOpen;
    return container->openStreams.back().get();
  });
}

uint32_t opcContainerWriteOutputStream(opcContainerOutputStream* stream, const uint8_t* data,
                                       uint32_t length) {
  if (stream == nullptr || length == 0) return 0;
  if (data == nullptr || !stream->entry.Append(data, length)) {
    stream->container->failed = true;
    return 0;
  }
  return length;
}

bool opcContainerCloseOutputStream(opcContainerOutputStream* stream) {
  if (stream == nullptr) return false;
  opcContainer* container = stream->container;
  bool finished = stream->entry.Finish();
  bool written = container->zip->AddEntry(stream->part->name, stream->entry) && finished;
  stream->part->state = PartState::kWritten;
  auto& streams = container->openStreams;
  streams.erase(std::find_if(streams.begin(), streams.end(),
                             [stream](const auto& open) { return open.get() == stream; }));
  if (!written) container->failed = true;
  return written;
}

bool opcRelationAdd(opcContainer* container, opcPart* source, const char* relationshipId,
                    opcPart* target, const char* relationshipType) {
  if (container == nullptr || target == nullptr || IsEmpty(relationshipId) ||
      IsEmpty(relationshipType)) {
    return false;
  }
  if (target->container != container || (source != nullptr && source->container != container)) {
    return false;
  }
  return Guarded(container, false, [&] {
    return AddRelationship(container, source,
                           {relationshipId, relationshipType, target->name, /*external=*/false});
  });
}

bool opcRelationAddExternal(opcContainer* container, opcPart* source, const char* relationshipId,
                            const char* target, const char* relationshipType) {
  if (container == nullptr || target == nullptr || IsEmpty(relationshipId) ||
      IsEmpty(relationshipType)) {
    return false;
  }
  if (source != nullptr && source->container != container) return false;
  return Guarded(container, false, [&] {
    return AddRelationship(container, source,
                           {relationshipId, relationshipType, target, /*external=*/true});
  });
}

bool opcContainerClose(opcContainer* container, opcContainerCloseMode mode) {
  if (container == nullptr) return false;
  std::unique_ptr<opcContainer> owned(container);
  if (mode == OPC_CLOSE_TRIM) return FinishPackage(container);
  container->zip->Abandon();
  return true;
}
