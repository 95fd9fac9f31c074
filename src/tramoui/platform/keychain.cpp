#include <libsecret/secret.h>

#include <tramoui/platform/keychain.h>

// The service is addressed directly: libsecret's simpler calls may pick a file as their back end.
namespace tramoui::platform {
namespace {

using Attributes = std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)>;
using Secret = std::unique_ptr<SecretValue, decltype(&secret_value_unref)>;

constexpr SecretSchema kSchema = {
    "com.velnor.TramoUI.InternetPassword",
    SECRET_SCHEMA_NONE,
    {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

bool isAttribute(const std::string& text) {
  return !text.empty() && text.find('\0') == std::string::npos && isUTF8(text);
}

// Runs `call` with the attributes of `item` and a place for its failure.
template <class Call>
bool ask(const KeychainItem& item, Error* error, const Call& call) {
  if (!isAttribute(item.server) || !isAttribute(item.account)) {
    return fail(error, malformedData("A keychain item needs a server and an account."));
  }
  const Attributes attributes(secret_attributes_build(&kSchema, "server", item.server.c_str(),
                                                      "account", item.account.c_str(), nullptr),
                              &g_hash_table_unref);
  GError* failure = nullptr;
  const bool isDone = call(attributes.get(), &failure);
  if (isDone && !failure) return true;
  const std::string reason = failure ? failure->message : "the request was dismissed";
  g_clear_error(&failure);
  return fail(error, {kPlatformErrorDomain, PlatformError::General,
                      "The keychain cannot be used: " + reason});
}

}  // namespace

std::optional<std::string> Keychain::password(const KeychainItem& item) {
  std::optional<std::string> password;
  ask(item, nullptr, [&](GHashTable* attributes, GError** failure) {
    const Secret secret(secret_service_lookup_sync(nullptr, &kSchema, attributes, nullptr, failure),
                        &secret_value_unref);
    if (!secret) return false;
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    password.emplace(bytes, length);
    return true;
  });
  return password;
}

bool Keychain::setPassword(const KeychainItem& item, const std::string& password, Error* error) {
  return ask(item, error, [&](GHashTable* attributes, GError** failure) {
    const Secret secret(
        secret_value_new(password.c_str(), saturate<gssize>(password.size()), "text/plain"),
        &secret_value_unref);
    const std::string label = item.server + " (" + item.account + ")";
    return secret_service_store_sync(nullptr, &kSchema, attributes, SECRET_COLLECTION_DEFAULT,
                                     label.c_str(), secret.get(), nullptr, failure) != FALSE;
  });
}

bool Keychain::removePassword(const KeychainItem& item, Error* error) {
  return ask(item, error, [](GHashTable* attributes, GError** failure) {
    secret_service_clear_sync(nullptr, &kSchema, attributes, nullptr, failure);
    return true;
  });
}

}  // namespace tramoui::platform
