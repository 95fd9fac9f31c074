#pragma once

#include <tramoui/network_encoding/host.h>

namespace tramoui {

/// A computer group: the computers that the user has chosen to share the work of a batch.
class KRNetworkEncodingHostList : public Object, public HostTable {
  TRAMO_OBJECT(KRNetworkEncodingHostList)

 public:
  using Ref = std::shared_ptr<KRNetworkEncodingHostList>;
  using Text = std::optional<std::string>;

  static Ref init();
  /// A copy that shares the members.
  static Ref initWithHostList(const KRNetworkEncodingHostList& group);

  Dictionary toDict() const;
  /// Members without an identifier are dropped.
  void fromDict(const Dictionary& saved);
  std::string description() const override { return Value(toDict()).description(); }

  const Text& name() const { return name_; }
  void setName(const Text& name) { assign("name", name_, name); }
  const Text& uniqueID() const { return uniqueID_; }
  void setUniqueID(const Text& id) { assign("uniqueID", uniqueID_, id); }
  /// Whether it stands for this computer.
  bool isLocal() const { return isLocal_; }
  void setIsLocal(bool isLocal) { assign("isLocal", isLocal_, isLocal); }
  /// Whether the other computers get at the files without the user's sharing them.
  bool automaticFileSharing() const { return automaticFileSharing_; }
  void setAutomaticFileSharing(bool is) {
    assign("automaticFileSharing", automaticFileSharing_, is);
  }

  /// Each host goes under its own identifier, whatever its key.
  void setHosts(const Host::Table& hosts);
  // Only enabled members count.
  bool hasLocalNode() const;
  bool hasExternalNodes() const;

 private:
  KRNetworkEncodingHostList() = default;

  Text name_;
  Text uniqueID_;
  bool isLocal_ = false;
  bool automaticFileSharing_ = true;
};

}  // namespace tramoui
