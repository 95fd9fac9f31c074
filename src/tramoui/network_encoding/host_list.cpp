/*
 * Holds a named group of hosts that can be copied, saved to a dictionary and read back. Both
 * initWithHostList and fromDict fill the members through setHosts, which replaces the whole table.
 * The questions about local and external nodes are answered from the members each time, so no
 * stored flag has to be kept in step.
 */
#include <tramoui/network_encoding/host_list.h>
#include <tramoui/network_encoding/records.h>

namespace tramoui {

using namespace platform;

const Class& KRNetworkEncodingHostList::classInfo() {
  static const Class info = describe<Self, Object>("KRNetworkEncodingHostList")
                                .property("name", &Self::name, &Self::setName)
                                .property("uniqueID", &Self::uniqueID, &Self::setUniqueID)
                                .property("isLocal", &Self::isLocal, &Self::setIsLocal)
                                .property("automaticFileSharing", &Self::automaticFileSharing,
                                          &Self::setAutomaticFileSharing)
                                .property("hosts", &Self::hosts, &Self::setHosts)
                                .property("hasLocalNode", &Self::hasLocalNode)
                                .property("hasExternalNodes", &Self::hasExternalNodes);
  return info;
}

KRNetworkEncodingHostList::Ref KRNetworkEncodingHostList::init() {
  return construct<Self>();
}

KRNetworkEncodingHostList::Ref KRNetworkEncodingHostList::initWithHostList(const Self& group) {
  Ref copy = init();
  // The plain fields are written directly, while setHosts gives the copy a table of its own that
  // refers to the same host objects.
  copy->name_ = group.name_;
  copy->uniqueID_ = group.uniqueID_;
  copy->isLocal_ = group.isLocal_;
  copy->automaticFileSharing_ = group.automaticFileSharing_;
  copy->setHosts(group.hosts());
  return copy;
}

Dictionary KRNetworkEncodingHostList::toDict() const {
  Dictionary members;
  for (const auto& [id, host] : hosts()) members[id] = host->toDict();
  // Only an absent name or uniqueID can drop out here; the flags and the table of hosts are
  // written even when false or empty.
  return records::withoutNulls({{"name", name_},
                                {"uniqueID", uniqueID_},
                                {"isLocal", isLocal_},
                                {"automaticFileSharing", automaticFileSharing_},
                                {"hosts", members}});
}

void KRNetworkEncodingHostList::fromDict(const Dictionary& saved) {
  setName(lookUp(saved, "name").as<Text>());
  setUniqueID(lookUp(saved, "uniqueID").as<Text>());
  setIsLocal(lookUp(saved, "isLocal").as<bool>());
  setAutomaticFileSharing(lookUp(saved, "automaticFileSharing").as<bool>());
  Host::Table members;
  for (const auto& [key, entry] : lookUp(saved, "hosts").as<Dictionary>()) {
    const Host::Ref host = Host::init();
    host->fromDict(entry.as<Dictionary>());
    // The saved key is ignored in favour of the identifier inside the entry. Of two entries with
    // the same identifier, the one read later replaces the other.
    if (host->hostID()) members[*host->hostID()] = host;
  }
  setHosts(members);
}

void KRNetworkEncodingHostList::setHosts(const Host::Table& hosts) {
  // Lives until the end of the method, so that clearing and refilling count as one change of
  // "hosts".
  const auto change = changing("hosts");
  clearHosts();
  for (const auto& [key, host] : hosts) addHost(host);
}

bool KRNetworkEncodingHostList::hasLocalNode() const {
  // A group with an enabled local host and an enabled remote one has both kinds of node; an empty
  // group, or one with all members disabled, has neither.
  return hasHost([](const Host& host) { return host.isEnabled() && host.isLocal(); });
}

bool KRNetworkEncodingHostList::hasExternalNodes() const {
  return hasHost([](const Host& host) { return host.isEnabled() && !host.isLocal(); });
}

}  // namespace tramoui
