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

// The registered class that recognises the stream, tried from the last registered to the first;
// nullptr when none does. The stream's position is the same on return as on entry.
const TzorMetaFileClass* FindMetaFileClass(TzorStream& AStream);

// The detect-string clause for an 8-bit signature placed at AOffset.
std::string BuildDetectString(int AOffset, const std::string& ASignature);
// Every registered class's clause: one bare, several each in parentheses joined by "|".
std::string BuildRegistryDetectString();
// What the plug-in hands its host before fitting it to the host's buffer.
inline constexpr const char* kDetectStringSuffix = "|MULTIMEDIA";
std::string PluginDetectString();

}  // namespace zor
