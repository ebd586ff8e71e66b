// SPDX-License-Identifier: MIT
// Turns call scripts (the JSON that wmlreplay replays) into inputs of the
// call-sequence fuzzer: the script's calls are made against the recorder
// instead of the library.
//
//   api_sequence_from_script OUTPUT_FOLDER tests/e2e/scripts/*.json
// writes OUTPUT_FOLDER/script_<name> for each script.
#include <wmlwriter/wmlwriter.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "call_recorder.h"
#include "script.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SCRIPT...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    try {
      wmlreplay::Script script = wmlreplay::ReadScriptFile(path);
      call_recorder::Start();
      for (const wmlreplay::ScriptCall& call : script.calls) {
        switch (call.kind) {
          case wmlreplay::CallKind::kCreate:
            CreateOOXMLDocument(u"*fuzz.docx");
            break;
          case wmlreplay::CallKind::kGenerate:
            GenerateOOXMLDocument();
            break;
          case wmlreplay::CallKind::kContent:
            call.make();
            break;
        }
      }
      const std::string bytes = call_recorder::Take();
      const std::filesystem::path out = folder / ("script_" + path.stem().string());
      std::ofstream file(out, std::ios::binary);
      file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
      }
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
      return 1;
    }
  }
  return 0;
}
