#include "meta/zorMetaRegistry.h"

#include "meta/zorMeta.h"

namespace zor {

namespace {

std::vector<const TzorMetaFileClass*>& Registry() {
  static std::vector<const TzorMetaFileClass*> registry;
  return registry;
}

}  // namespace

void RegisterMetaFileClass(const TzorMetaFileClass* AClass) {
  Registry().push_back(AClass);
}

void GetMetaFileClassList(std::vector<const TzorMetaFileClass*>& AList) {
  AList.insert(AList.end(), Registry().begin(), Registry().end());
}

void ClearMetaFileClassRegistry() {
  Registry().clear();
}

const TzorMetaFileClass* FindMetaFileClass(TzorStream& AStream) {
  const auto& registry = Registry();
  if (registry.empty()) return nullptr;
  TzorPositionKeeper keeper(AStream);
  const int64_t start = AStream.Position();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
    AStream.SetPosition(start);
    try {
      if ((*it)->IsFile(AStream)) return *it;
    } catch (const std::exception&) {
      // A test that cannot finish (a short stream) is a "no".
    }
  }
  return nullptr;
}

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
  if (classes.size() == 1) return classes.front()->GetDetectString();
  std::string result;
  for (size_t i = 0; i < classes.size(); ++i) {
    if (i > 0) result += '|';
    result += "(" + classes[i]->GetDetectString() + ")";
  }
  return result;
}

std::string PluginDetectString() {
  return BuildRegistryDetectString() + kDetectStringSuffix;
}

}  // namespace zor
