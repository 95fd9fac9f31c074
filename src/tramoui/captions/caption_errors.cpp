/*
 * Converts between a list of captions and the value an error carries for them, which may hold one
 * caption or several.
 */
#include <tramoui/captions/caption_errors.h>

namespace tramoui {

BZCaption::List captionsAtFault(const Error& error) {
  const Value& object = error[KRErrorUnderlyingObjectKey];
  auto captions =
      object.array() ? object.as<BZCaption::List>() : BZCaption::List{object.as<BZCaption::Ref>()};
  // Callers get no null entries, though the list may be empty.
  std::erase(captions, nullptr);
  return captions;
}

Value captionsAtFaultValue(const BZCaption::List& captions) {
  Array values;
  values.reserve(captions.size());
  for (const BZCaption::Ref& caption : captions) {
    values.push_back(objectAtFaultValue(caption.get()));
  }
  return values;
}

}  // namespace tramoui
