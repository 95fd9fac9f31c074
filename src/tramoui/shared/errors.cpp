/*
 * Builds the errors that validation lists hold and reads back what they say. `attributed` writes a
 * kind and an object at fault into a copy of an error's user information. `remakeEngineErrors`
 * passes engine findings through it, and the two `IsTramoUI...` questions read the kind back
 * through `hasSeverity`.
 */
#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/shared/errors.h>

namespace tramoui {

using namespace platform;

namespace {

using Validation = dulvar::CJobAction::Validation;

// A stated kind settles the answer, whatever the code. Without one the code is classified, but
// only in the two domains named here, so an error of another domain is neither a warning nor a
// failure.
bool hasSeverity(const Error& error, ErrorKind kind, Validation validation) {
  if (const Value& stated = error[KRErrorKindKey]; !stated.isNull()) return stated == kind;
  return (error.domain() == TramoUIErrorDomain ||
          error.domain() == dulvar::DulvarTypesErrorDomain) &&
         dulvar::CJobAction::validationFromErrorCode(error.code()) == validation;
}

}  // namespace

// An earlier kind is overwritten, while a null `atFault` leaves an object that is already recorded
// in place.
Error attributed(const Error& error, ErrorKind kind, const Object* atFault) {
  Dictionary userInfo = error.userInfo();
  userInfo[KRErrorKindKey] = kind;
  if (atFault) userInfo[KRErrorUnderlyingObjectKey] = objectAtFaultValue(atFault);
  return {error.domain(), error.code(), std::move(userInfo)};
}

Error valueError(ErrorCode code, std::string description,
                 const std::optional<std::string>& recoverySuggestion) {
  const Error error(TramoUIErrorDomain, code, std::move(description));
  return recoverySuggestion ? error.with(kRecoverySuggestionKey, *recoverySuggestion) : error;
}

Errors remakeEngineErrors(const Errors& errors, const Object* atFault) {
  Errors remade;
  for (const Error& error : errors) {
    // Code 0 becomes a warning and code 1 an error; domain and code stay as they were.
    remade.push_back(
        attributed(error, error.code() <= 0 ? ErrorKind::Warning : ErrorKind::Error, atFault));
  }
  return remade;
}

Value objectAtFaultValue(const Object* object) {
  // Rules only look at their object; whoever reads the error may go on to edit it.
  return object ? Value::weak(const_cast<Object*>(object)->weak_from_this()) : Value();
}

ObjectRef objectAtFault(const Error& error) {
  return error[KRErrorUnderlyingObjectKey].object();
}

Error NSErrorFromJobActionValidationError(int64_t code, std::string description) {
  return {TramoUIErrorDomain, code, std::move(description)};
}

bool IsTramoUIMayFailError(const Error& error) {
  return hasSeverity(error, ErrorKind::Warning, Validation::MayFail);
}

bool IsTramoUIWillFailError(const Error& error) {
  return hasSeverity(error, ErrorKind::Error, Validation::WillFail);
}

}  // namespace tramoui
