#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// Who is calling the engine, for the log. Made from the calling object or its class; the operation
/// is the function in which that conversion stands.
struct Caller {
  Caller(const Object* object, const char* operation = __builtin_FUNCTION())
      : objectClass(object->objectClass()), operation(operation), isClassOperation(false) {}
  Caller(const Class& objectClass, const char* operation = __builtin_FUNCTION())
      : objectClass(objectClass), operation(operation), isClassOperation(true) {}

  void logFailure(const ustrel::CException& exception) const;

  const Class& objectClass;
  const char* operation;
  bool isClassOperation;
};

namespace guarding {

/// What `{}` makes as a neutral value.
struct Empty {};

template <class Neutral, class Result>
using Answer = std::conditional_t<std::is_same_v<Neutral, std::nullopt_t> &&
                                      !platform::detail::kIsA<Result, std::optional>,
                                  std::optional<Result>, Result>;

template <class Result, class Neutral>
Result neutralValue(const Neutral& neutral) {
  if constexpr (std::is_same_v<Neutral, Empty>) {
    return Result();
  } else {
    return neutral;
  }
}

}  // namespace guarding

/// Answers what `call` answers, or `neutral` after logging a failure of the engine. With
/// `std::nullopt` as the neutral value the answer is optional.
template <class Neutral = guarding::Empty, class Call>
auto guarded(const Caller& caller, Neutral neutral, const Call& call) {
  using Result = guarding::Answer<Neutral, std::decay_t<decltype(call())>>;
  try {
    return Result(call());
  } catch (const ustrel::CException& exception) {
    caller.logFailure(exception);
    return guarding::neutralValue<Result>(neutral);
  }
}

/// Answers whether `call` ran to its end.
template <class Call>
bool guarded(const Caller& caller, const Call& call) {
  try {
    call();
    return true;
  } catch (const ustrel::CException& exception) {
    caller.logFailure(exception);
    return false;
  }
}

}  // namespace tramoui
