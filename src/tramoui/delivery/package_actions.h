#pragma once

#include <tramoui/engine/dulvar/actions/package_actions.h>
#include <tramoui/job_actions/job_action_batch.h>

namespace tramoui {

/// Makes an IMF package of the outputs. Its production keeps the values of the main job, the size
/// and the outputs current.
class IMFPackageAction : public JobActionBatch {
  TRAMO_JOB_ACTION_BATCH_OF_KIND(IMFPackageAction, dulvar::CIMFPackageAction)

 public:
  using Text = std::optional<std::string>;
  /// Nothing stands for 0.
  using Frame = std::optional<int32_t>;

  void setNilValueForKey(std::string_view key) override { reassignValueForKey(key); }

  Text filename() const;
  void setFilename(const Text& name);
  Text contentOriginator() const;
  void setContentOriginator(const Text& originator);
  Text contentTitle() const;
  void setContentTitle(const Text& title);
  /// A supported kind, or "None", which reading it also stores.
  Text contentKind() const;
  void setContentKind(const Text& kind);
  const Strings& supportedCPLContentKinds() const;
  std::string localizedNoneContentKind() const;
  bool allowSegmentation() const;
  void setAllowSegmentation(bool allows);

  uint32_t mainJobSourceInFrame() const;
  void setMainJobSourceInFrame(Frame frame);
  uint32_t mainJobSourceOutFrame() const;
  void setMainJobSourceOutFrame(Frame frame);
  double mainJobSourceFrameRate() const;
  void setMainJobSourceFrameRate(double rate);
  double mainJobTranscodeFrameRate() const;
  void setMainJobTranscodeFrameRate(double rate);
  bool cPLHasTimeCode() const;
  void setCPLHasTimeCode(bool has);
  uint32_t mainJobStartTimeCodeFrame() const;
  void setMainJobStartTimeCodeFrame(Frame frame);
  bool mainJobTimecodeIsDropFrame() const;
  void setMainJobTimecodeIsDropFrame(bool isDropFrame);

  Text estimatedSize() const;
  void setEstimatedSize(const Text& size);
  Text outputs() const;
  void setOutputs(const Text& outputs);

 protected:
  IMFPackageAction() = default;
};

/// Makes a package for the media store of the outputs.
class SonvexStorePackageAction : public JobActionBatch {
  TRAMO_JOB_ACTION_BATCH_OF_KIND(SonvexStorePackageAction, dulvar::CSonvexStorePackageAction)

 public:
  using Text = std::optional<std::string>;

  bool makesStorePackage() const override { return true; }

  int64_t packageType() const;
  void setPackageType(int64_t type);
  Text shortname() const;
  void setShortname(const Text& name);
  Text vendorID() const;
  void setVendorID(const Text& identifier);
  Text title() const;
  void setTitle(const Text& title);
  bool createSDRFromDVMetadata() const;
  void setCreateSDRFromDVMetadata(bool creates);

  // What the host keeps here while it delivers. None of it is copied or stored.

  Text username() const { return username_; }
  void setUsername(const Text& name) { assign("username", username_, name); }
  Text password() const { return password_; }
  void setPassword(const Text& password) { assign("password", password_, password); }
  /// The bytes of a picture file.
  const std::optional<Data>& posterImage() const { return posterImage_; }
  void setPosterImage(const std::optional<Data>& image) {
    assign("posterImage", posterImage_, image);
  }
  const Strings& shortnames() const { return shortnames_; }
  void setShortnames(const Strings& names) { assign("shortnames", shortnames_, names); }
  const Strings& vendorIDs() const { return vendorIDs_; }
  void setVendorIDs(const Strings& identifiers) { assign("vendorIDs", vendorIDs_, identifiers); }
  const Strings& titles() const { return titles_; }
  void setTitles(const Strings& titles) { assign("titles", titles_, titles); }

 protected:
  SonvexStorePackageAction() = default;

 private:
  Text username_;
  Text password_;
  std::optional<Data> posterImage_;
  Strings shortnames_;
  Strings vendorIDs_;
  Strings titles_;
};

}  // namespace tramoui
