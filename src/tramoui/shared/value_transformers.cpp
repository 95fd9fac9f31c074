/*
 * Finds transformers by name in one map, which holds the two built-in ones from its first use, and
 * tells whether a number is 1 or is not.
 */
#include <stdexcept>

#include <tramoui/shared/value_transformers.h>

namespace tramoui {
namespace {

auto& registry() {
  // `std::less<>` lets a `string_view` be looked up without making a string of it.
  static std::map<std::string, std::shared_ptr<ValueTransformer>, std::less<>> transformers{
      {NSIsOneTransformerName, std::make_shared<NSIsOne>()},
      {NSIsNotOneTransformerName, std::make_shared<NSIsNotOne>()}};
  return transformers;
}

}  // namespace

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(std::string_view name) {
  const auto found = registry().find(name);
  return found == registry().end() ? nullptr : found->second;
}

void ValueTransformer::setValueTransformer(std::shared_ptr<ValueTransformer> transformer,
                                           std::string name) {
  // Replaces what the name stood for, a built-in transformer included.
  registry()[std::move(name)] = std::move(transformer);
}

Value ValueTransformer::reverseTransformedValue(const Value&) const {
  throw std::logic_error("this transformer works one way only");
}

Value NSIsOne::transformedValue(const Value& value) const {
  return value.isNumber() ? Value(value.as<int32_t>() == 1) : Value();
}

Value NSIsNotOne::transformedValue(const Value& value) const {
  const Value isOne = NSIsOne::transformedValue(value);
  // Null passes through unchanged, or a value that is no number would count as "not one".
  return isOne.isNull() ? isOne : Value(!isOne.as<bool>());
}

}  // namespace tramoui
