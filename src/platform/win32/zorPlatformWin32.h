// What the Win32 side of the system shares beyond the platform interface: UTF-8 to UTF-16 and back,
// for the calls that take wide strings.
#pragma once

#include <string>
#include <string_view>

namespace zor::platform {

std::wstring Utf8ToWide(std::string_view AText);
std::string WideToUtf8(std::wstring_view AText);

}  // namespace zor::platform
