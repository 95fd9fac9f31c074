#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// A version of up to four numbers, such as "3.1.4".
class KRVersionString : public Object {
  TRAMO_OBJECT(KRVersionString)

 public:
  /// Each piece between dots counts for the number that it starts with; a missing one for 0.
  static std::shared_ptr<KRVersionString> initWithString(std::string_view text);
  static std::shared_ptr<KRVersionString> versionStringWithString(std::string_view text) {
    return initWithString(text);
  }
  static std::shared_ptr<KRVersionString> initWithMajorVersion(int32_t major, int32_t minor,
                                                               int32_t maintenance,
                                                               int32_t development);

  int32_t majorVersion() const { return major_; }
  void setMajorVersion(int32_t number) { assign("majorVersion", major_, number); }
  int32_t minorVersion() const { return minor_; }
  void setMinorVersion(int32_t number) { assign("minorVersion", minor_, number); }
  int32_t maintenanceVersion() const { return maintenance_; }
  void setMaintenanceVersion(int32_t number) { assign("maintenanceVersion", maintenance_, number); }
  int32_t developmentVersion() const { return development_; }
  void setDevelopmentVersion(int32_t number) { assign("developmentVersion", development_, number); }

  /// The reverse of the usual order, on purpose: -1 when this version is the newer, 1 when the
  /// older.
  int compare(const KRVersionString& other) const;

 private:
  KRVersionString() = default;

  int32_t major_ = 0;
  int32_t minor_ = 0;
  int32_t maintenance_ = 0;
  int32_t development_ = 0;
};

}  // namespace tramoui
