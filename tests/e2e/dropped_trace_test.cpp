// SPDX-License-Identifier: MIT
// A traced call notes what it dropped by rule, whatever the host asked
// for; the trace still replays and checks.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "support/temp_dir.h"

namespace {

// Runs the replay tool three times in one temporary directory: on a script in which two calls have
// nothing to act on, with WMLWRITER_TRACE set so that a trace is written, then on that trace, then
// on the trace with --check. The trace's calls are flattened to one string each and compared as a
// whole list, which pins their names, order and drop notes together.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ProcessResult Replay(const std::vector<std::string>& arguments,
                     const ProcessOptions& options = {}) {
  std::vector<std::string> argv = {WMLWRITER_REPLAY_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv, options);
}

TEST(DroppedTrace, TheCallThatDropsNotesItAndTheTraceReplays) {
  TempDir dir;
  const std::string script = dir.File("drops.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before the tool reads it.
  std::ofstream(script) << R"({"calls": [
{"call": "AddSection", "format": {"pageWidth": 11906, "pageHeight": 16838}},
{"call": "AddTableRow", "format": {"rowIndex": 0, "cells": [{"originRow": 0}]}},
{"call": "ExitCell"},
{"call": "AddParagraph"},
{"call": "ExitHeader"},
{"call": "ExitParagraph"}
]})";
  const std::string trace = dir.File("trace.json");
  ProcessOptions traced;
  traced.environment["WMLWRITER_TRACE"] = trace;
  const ProcessResult run = Replay({script, dir.File("out.docx")}, traced);
  ASSERT_TRUE(run.Succeeded()) << run.Describe();

  const nlohmann::json calls = nlohmann::json::parse(ReadFile(trace))["calls"];
  std::vector<std::string> notes;
  for (const nlohmann::json& call : calls) {
    std::string note = call["call"].get<std::string>();
    // A call that dropped nothing has no "dropped" key and stays a bare name.
    if (call.contains("dropped")) note += ": " + call["dropped"].dump();
    notes.push_back(note);
  }
  // Eight entries for six scripted calls: the trace also records creating and generating the
  // document.
  EXPECT_EQ(notes,
            (std::vector<std::string>{
                "CreateOOXMLDocument",
                "AddSection",
                R"x(AddTableRow: ["no table is open; the row is dropped (open: a section)"])x",
                "ExitCell",
                "AddParagraph",
                R"x(ExitHeader: ["no header is open; nothing is closed (open: a paragraph)"])x",
                "ExitParagraph",
                "GenerateOOXMLDocument",
            }));

  // The traced options are left out on purpose, since they name this same file as the trace to
  // write.
  const ProcessResult replay = Replay({trace, dir.File("again.docx")});
  EXPECT_TRUE(replay.Succeeded()) << replay.Describe();
  const ProcessResult check = Replay({"--check", trace});
  EXPECT_TRUE(check.Succeeded()) << check.Describe();
}

}  // namespace
