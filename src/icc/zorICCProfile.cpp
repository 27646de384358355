#include "icc/zorICCProfile.h"

namespace zor {

const TzorMetaObjectClass& TzorICCProfile::StaticClass() {
  static const TzorClassRef<TzorICCProfile, TzorMetaObjectClass> ref("TzorICCProfile");
  return ref;
}

TzorICCProfile* LoadICCProfile(TzorMetaObject& AOwner, const uint8_t* AData, size_t ASize, bool ATruncated) {
  auto* profile = TzorMetaObject::New<TzorICCProfile>(&AOwner);
  profile->SetName("ICC profile").SetSize(static_cast<int64_t>(ASize));
  // A profile opens with its own length (big-endian): fewer bytes than that are a profile cut short.
  const bool incomplete = ATruncated || (ASize >= 4 && GetU32BE(AData) > ASize) || ASize < 4;
  if (incomplete) profile->SetKind(etWarning).SetValue("The profile is incomplete: only these bytes are there");
  profile->Bytes().Assign(AData, ASize);
  return profile;
}

}  // namespace zor
