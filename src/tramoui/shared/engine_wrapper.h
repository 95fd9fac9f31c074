#pragma once

#include <tramoui/engine/ustrel/xml_object.h>
#include <tramoui/shared/engine_guard.h>

namespace tramoui {

namespace guarding {

template <class Result, class Lambda, class Engine>
Engine* parameterOf(Result (Lambda::*)(Engine&) const);

/// The engine class that a lambda takes.
template <class Lambda>
using EngineOf = std::remove_pointer_t<decltype(parameterOf(&Lambda::operator()))>;

}  // namespace guarding

/// An observable object whose state lives in an engine object.
///
/// `read`, `write` and `edit` hand that object to a lambda, whose parameter names the engine class
/// it needs. An object that is missing or of another class is passed over in silence; a failure of
/// the engine is logged. Either way a read answers its neutral value.
class EngineWrapper : public Object {
  TRAMO_OBJECT(EngineWrapper)

 protected:
  EngineWrapper() = default;

  /// Empty unless the engine object is an `Engine`.
  template <class Engine>
  CSharedObjectRef<Engine> engineRef() const {
    return engine_.as<Engine>();
  }
  void setEngineRef(CSharedObjectRef<ustrel::IXMLObject> engine) { engine_ = std::move(engine); }

  template <class Neutral = guarding::Empty, class Read>
  auto read(Neutral neutral, const Read& read, const char* operation = __builtin_FUNCTION()) const {
    return readOr(neutral, neutral, read, operation);
  }

  /// For the getters whose answer after a failure differs from that without an engine object.
  template <class Missing = guarding::Empty, class Failed = guarding::Empty, class Read>
  auto readOr(Missing missing, Failed failed, const Read& read,
              const char* operation = __builtin_FUNCTION()) const {
    auto* engine = dynamic_cast<guarding::EngineOf<Read>*>(engine_.get());
    using Result = guarding::Answer<Missing, std::decay_t<decltype(read(*engine))>>;
    if (!engine) return guarding::neutralValue<Result>(missing);
    try {
      ustrel::CSharedObject::check(engine);
      return Result(read(*engine));
    } catch (const ustrel::CException& exception) {
      Caller(this, operation).logFailure(exception);
      return guarding::neutralValue<Result>(failed);
    }
  }

  /// Announces nothing. Answers whether the write was made.
  template <class Write>
  bool write(const Write& write, const char* operation = __builtin_FUNCTION()) const {
    auto* engine = dynamic_cast<guarding::EngineOf<Write>*>(engine_.get());
    if (!engine) return false;
    return guarded({this, operation}, [&] {
      ustrel::CSharedObject::check(engine);
      write(*engine);
    });
  }

  /// A write between `willEdit` and `didEdit`, which closes whatever happens.
  template <class Write>
  bool edit(const Write& write, const char* operation = __builtin_FUNCTION()) {
    const OpenEdit open(*this);
    return this->write(write, operation);
  }

  /// The whole of a setter: the same inside a change of `key`.
  template <class Write>
  bool edit(std::string_view key, const Write& write,
            const char* operation = __builtin_FUNCTION()) {
    const ScopedChange change(*this, key);
    return edit(write, operation);
  }

  /// Where edits are part of an owner's change, opens that and answers the owner. `didEdit` gets
  /// the same one, even if this object has another by then.
  virtual ObjectRef willEdit() { return nullptr; }
  virtual void didEdit(Object& /*owner*/) {}

  /// The bracket of `edit` alone, for a setter that does more than write.
  class OpenEdit {
   public:
    explicit OpenEdit(EngineWrapper& wrapper);
    OpenEdit(const OpenEdit&) = delete;
    ~OpenEdit();

   private:
    EngineWrapper& wrapper_;
    ObjectRef self_;
    ObjectRef owner_;
  };

 private:
  CSharedObjectRef<ustrel::IXMLObject> engine_;
};

}  // namespace tramoui
