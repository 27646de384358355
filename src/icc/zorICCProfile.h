// ICC colour profiles as their carriers hand them over (PNG iCCP after inflation, WebP ICCP, ...).
// This is the one place that shows a profile: for now as the bytes of the profile in a hex dump
// under a row that names it; a reader of the profile's header and tag table takes its place here,
// and every carrier then shows the profile without a change of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "meta/zorMetaItem.h"

namespace zor {

class TzorICCProfile : public TzorMetaItem {
 public:
  using inherited = TzorMetaItem;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaItem::TzorMetaItem;
};

// The profile in ASize bytes as a child of AOwner. A profile cut short (a carrier that could give
// only part of it) says so with ATruncated.
TzorICCProfile* LoadICCProfile(TzorMetaObject& AOwner, const uint8_t* AData, size_t ASize,
                               bool ATruncated = false);

}  // namespace zor
