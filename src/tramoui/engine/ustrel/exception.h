#pragma once

#include <exception>

#include <tramoui/platform/error.h>

namespace ustrel {

namespace platform = tramoui::platform;

/// The one way in which the engine fails.
class CException : public std::exception {
 public:
  enum class Type {
    General = 0,
    EmptyHandle = 1,
    BadInput = 2,
    File = 3,
    NotAllowed = 4,
    Requirement = 8
  };

  explicit CException(std::string message, Type type = Type::General, int32_t error = -1,
                      uint32_t kind = 0)
      : message_(std::move(message)), type_(type), error_(error), kind_(kind) {}
  CException(const platform::Error& error, Type type)
      : CException(error.localizedDescription(), type, platform::saturate<int32_t>(error.code())) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const char* getMessage() const { return what(); }
  Type getType() const { return type_; }
  int32_t getError() const { return error_; }
  /// For `Type::Requirement`, bits 16 to 23 name what is missing.
  uint32_t getKind() const { return kind_; }

  /// What failed, as a URL or a path; empty when the message is all there is.
  const std::string& getSubject() const { return subject_; }
  /// The message without its subject, for a person to read.
  const std::string& getReason() const { return reason_.empty() ? message_ : reason_; }
  CException& concerning(std::string subject, std::string reason = {}) {
    subject_ = std::move(subject);
    if (!reason.empty()) reason_ = std::move(reason);
    return *this;
  }
  CException& withError(int32_t error) {
    error_ = error;
    return *this;
  }

 private:
  std::string message_;
  Type type_;
  int32_t error_;
  uint32_t kind_;
  std::string subject_;
  std::string reason_;
};

}  // namespace ustrel
