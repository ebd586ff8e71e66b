// SPDX-License-Identifier: MIT
#include "names.h"

#include <algorithm>
#include <cctype>

namespace wmlreplay {
namespace {

// Words a suggestion for a misspelled name: DidYouMean scores each known name with EditDistance,
// which compares letters through Lower, and puts the nearest one into a suffix for an error
// message.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Levenshtein distance, letters compared without regard to case, so that
// "addtextrun" finds "AddTextRun".
size_t EditDistance(const std::string& a, const std::string& b) {
  // Two rows of the table are enough, as a cell needs only its left, upper and upper-left
  // neighbours.
  std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t substitution = previous[j - 1] + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

std::string DidYouMean(const std::string& name, const std::vector<std::string>& known) {
  // A 4-letter name allows 2 edits, a 12-letter name 3.
  const size_t allowed = std::max<size_t>(2, name.size() / 4);
  const std::string* best = nullptr;
  size_t bestDistance = allowed + 1;
  for (const std::string& candidate : known) {
    const size_t distance = EditDistance(name, candidate);
    // Strictly less, so the first of equally near names wins.
    if (distance < bestDistance) {
      best = &candidate;
      bestDistance = distance;
    }
  }
  return best == nullptr ? std::string() : "; did you mean \"" + *best + "\"?";
}

}  // namespace wmlreplay
