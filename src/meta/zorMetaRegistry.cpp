/*
 * Keeps two registration-ordered lists of file classes, the first formats and the later ones, and
 * answers two questions from them. FindMetaFileClass asks the first list and then the later one,
 * newest class first, and restores the stream position afterwards. PluginDetectString joins the
 * first classes' clauses, the suffix, and then the later classes' clauses.
 */
#include "meta/zorMetaRegistry.h"

#include "meta/zorMeta.h"

namespace zor {

namespace {

// A function-local static is built on first use, so registration from another file's static
// initialiser finds it ready.
std::vector<const TzorMetaFileClass*>& Registry() {
  static std::vector<const TzorMetaFileClass*> registry;
  return registry;
}

std::vector<const TzorMetaFileClass*>& LaterRegistry() {
  static std::vector<const TzorMetaFileClass*> registry;
  return registry;
}

// The newest class of ARegistry that recognises the stream at AStart.
const TzorMetaFileClass* FindIn(const std::vector<const TzorMetaFileClass*>& ARegistry, TzorStream& AStream,
                                int64_t AStart) {
  // Walks newest first, so the class registered last wins a stream that two classes both accept;
  // each test restarts at AStart because IsFile reads from the stream.
  for (auto it = ARegistry.rbegin(); it != ARegistry.rend(); ++it) {
    AStream.SetPosition(AStart);
    try {
      if ((*it)->IsFile(AStream)) return *it;
    } catch (const std::exception&) {
      // A test that cannot finish (a short stream) is a "no".
    }
  }
  return nullptr;
}

}  // namespace

void RegisterMetaFileClass(const TzorMetaFileClass* AClass) {
  Registry().push_back(AClass);
}

void GetMetaFileClassList(std::vector<const TzorMetaFileClass*>& AList) {
  AList.insert(AList.end(), Registry().begin(), Registry().end());
}

void RegisterLaterMetaFileClass(const TzorMetaFileClass* AClass) {
  LaterRegistry().push_back(AClass);
}

void GetLaterMetaFileClassList(std::vector<const TzorMetaFileClass*>& AList) {
  AList.insert(AList.end(), LaterRegistry().begin(), LaterRegistry().end());
}

void ClearMetaFileClassRegistry() {
  Registry().clear();
  LaterRegistry().clear();
}

const TzorMetaFileClass* FindMetaFileClass(TzorStream& AStream) {
  // With nothing registered, the stream is never touched.
  if (Registry().empty() && LaterRegistry().empty()) return nullptr;
  TzorPositionKeeper keeper(AStream);
  const int64_t start = AStream.Position();
  const TzorMetaFileClass* found = FindIn(Registry(), AStream, start);
  return found ? found : FindIn(LaterRegistry(), AStream, start);
}

// For example, offset 2 and signature "A" then byte 1 give [2]="A"&[3]=1; bytes below 32 or above
// 127 are written as decimal numbers.
std::string BuildDetectString(int AOffset, const std::string& ASignature) {
  std::string result;
  for (size_t i = 0; i < ASignature.size(); ++i) {
    auto b = static_cast<unsigned char>(ASignature[i]);
    if (i > 0) result += '&';
    result += "[" + std::to_string(static_cast<int64_t>(i) + AOffset) + "]=";
    if (b < 32 || b > 127)
      result += std::to_string(b);
    else
      result += std::string("\"") + static_cast<char>(b) + "\"";
  }
  return result;
}

std::string BuildRegistryDetectString() {
  std::vector<const TzorMetaFileClass*> classes;
  GetMetaFileClassList(classes);
  // One class gives its clause bare; two give "(a)|(b)"; none gives "".
  if (classes.size() == 1) return classes.front()->GetDetectString();
  std::string result;
  for (size_t i = 0; i < classes.size(); ++i) {
    if (i > 0) result += '|';
    result += "(" + classes[i]->GetDetectString() + ")";
  }
  return result;
}

std::string BuildLaterDetectString() {
  std::string result;
  for (const TzorMetaFileClass* later : LaterRegistry()) result += "|(" + later->GetDetectString() + ")";
  return result;
}

std::string PluginDetectString() {
  // The later clauses come last, so cutting the string to the host's buffer drops them first.
  return BuildRegistryDetectString() + kDetectStringSuffix + BuildLaterDetectString();
}

}  // namespace zor
