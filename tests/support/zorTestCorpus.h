// Tests over the shared public corpus: where test.sh finds the corpus beside the checkout it sets
// ZOR_TEST_CORPUS_REQUIRED, and there a file that is missing fails the test instead of skipping it,
// so a wrong path cannot pass unnoticed. A fresh clone without the corpus still passes, its corpus
// tests skipped with the path they looked at.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zor::test {

inline bool CorpusRequired() {
  const char* required = std::getenv("ZOR_TEST_CORPUS_REQUIRED");
  return required && *required && std::string(required) != "0";
}

}  // namespace zor::test

// Ends the test when APath (a corpus file or folder) is missing: skipped, or failed where the
// corpus is required.
#define ZOR_CORPUS_OR_SKIP(APath)                                                                    \
  if (const std::filesystem::path zorCorpusPath_(APath); !std::filesystem::exists(zorCorpusPath_)) { \
    if (::zor::test::CorpusRequired())                                                               \
      FAIL() << "the public corpus is required but " << zorCorpusPath_ << " is missing";             \
    GTEST_SKIP() << "the public corpus is not at " << zorCorpusPath_;                                \
  }
