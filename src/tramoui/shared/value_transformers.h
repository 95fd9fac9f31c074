#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

inline constexpr char NSIsOneTransformerName[] = "NSIsOne";
inline constexpr char NSIsNotOneTransformerName[] = "NSIsNotOne";

/// Stands between a property and the control that the host binds to it.
class ValueTransformer {
 public:
  virtual ~ValueTransformer() = default;

  /// The transformer registered under `name`, else one of the two below, else null. Main thread
  /// only.
  static std::shared_ptr<ValueTransformer> valueTransformerForName(std::string_view name);
  static void setValueTransformer(std::shared_ptr<ValueTransformer> transformer, std::string name);

  virtual Value::Type transformedValueClass() const = 0;
  virtual Value transformedValue(const Value& value) const = 0;
  virtual bool supportsReverseTransformation() const { return false; }
  /// A programming error for a transformer that works one way only.
  virtual Value reverseTransformedValue(const Value& value) const;
};

/// Whether a number's whole part is 1; null for anything but a number.
class NSIsOne : public ValueTransformer {
 public:
  Value::Type transformedValueClass() const override { return Value::Type::Bool; }
  Value transformedValue(const Value& value) const override;
};

class NSIsNotOne : public NSIsOne {
 public:
  Value transformedValue(const Value& value) const override;
};

}  // namespace tramoui
