// The registry of file classes: detection of a stream's format and the host's detect string.
#pragma once

#include <string>
#include <vector>

#include "meta/zorStream.h"

namespace zor {

class TzorMetaFileClass;

void RegisterMetaFileClass(const TzorMetaFileClass* AClass);
// Appends every registered class, in registration order.
void GetMetaFileClassList(std::vector<const TzorMetaFileClass*>& AList);
// Empties the registry (library unload, tests).
void ClearMetaFileClassRegistry();

// The formats that came after the first eight: registered apart from them, asked only once none
// of them recognises a stream (so every file they read keeps its class), and their detect-string
// clauses follow the first formats' whole string (so a host with a short buffer keeps all of it).
void RegisterLaterMetaFileClass(const TzorMetaFileClass* AClass);
// Appends every later class, in registration order.
void GetLaterMetaFileClassList(std::vector<const TzorMetaFileClass*>& AList);

// The registered class that recognises the stream: the first formats from the last registered to
// the first, then the later ones in the same way; nullptr when none does. The stream's position is
// the same on return as on entry.
const TzorMetaFileClass* FindMetaFileClass(TzorStream& AStream);

// The detect-string clause for an 8-bit signature placed at AOffset.
std::string BuildDetectString(int AOffset, const std::string& ASignature);
// Every registered class's clause: one bare, several each in parentheses joined by "|".
std::string BuildRegistryDetectString();
// What the plug-in hands its host before fitting it to the host's buffer.
inline constexpr const char* kDetectStringSuffix = "|MULTIMEDIA";
// The later classes' clauses, each as "|(" clause ")": they come after the suffix, so that cutting
// the text to the host's buffer drops them first.
std::string BuildLaterDetectString();
std::string PluginDetectString();

}  // namespace zor
