#pragma once

#include <functional>
#include <typeinfo>

#include <tramoui/engine/ustrel/xml_object.h>
#include <tramoui/shared/engine_guard.h>

namespace tramoui {

namespace guarding {

template <class Result, class Lambda, class Engine>
Engine* parameterOf(Result (Lambda::*)(Engine&) const);

/// The engine class that a lambda takes.
template <class Lambda>
using EngineOf = std::remove_pointer_t<decltype(parameterOf(&Lambda::operator()))>;

/// `Engine`, or `Owner` when that is void.
template <class Engine, class Owner>
using Reached = std::conditional_t<std::is_void_v<Engine>, Owner, Engine>;

}  // namespace guarding

/// An observable object whose state lives in an engine object.
///
/// `read`, `write` and `edit` hand that object to a lambda, whose parameter names the engine class
/// it needs. An object that is missing or of another class is passed over in silence; a failure of
/// the engine is logged. Either way a read answers its neutral value. An accessor that does no more
/// than pass one field or engine function through is a line of `stored` or `store`.
class EngineWrapper : public Object {
  TRAMO_OBJECT(EngineWrapper)

 protected:
  /// What `stored` and `store` make of an engine object that is missing or of another class.
  enum class Missing : bool { PassedOver, Failure };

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
    return readFrom(engineAs<guarding::EngineOf<Read>>(), missing, failed, read, operation);
  }

  /// Announces nothing. Answers whether the write was made.
  template <class Write>
  bool write(const Write& write, const char* operation = __builtin_FUNCTION()) const {
    return writeTo(engineAs<guarding::EngineOf<Write>>(), write, operation);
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

  /// The getter that answers `member` of the engine object, or `neutral`. The member is a field or
  /// a const function without arguments. The class of the engine object is the member's, unless
  /// `Engine` names one derived from it.
  template <class Engine = void, class Owner, class Member, class Neutral = guarding::Empty>
  auto stored(Member Owner::*member, Neutral neutral = {},
              const char* operation = __builtin_FUNCTION()) const {
    using Target = const guarding::Reached<Engine, Owner>;
    static_assert(std::is_base_of_v<Owner, Target>);
    return readFrom(
        storedEngine<Target>(operation), neutral, neutral,
        [member](Target& engine) { return std::invoke(member, engine); }, operation);
  }

  /// The setter that stores `value` through `member` inside a change of `key`. The member is a
  /// field or a function that takes the value.
  template <class Engine = void, class Owner, class Member, class New>
  void store(std::string_view key, Member Owner::*member, const New& value,
             const char* operation = __builtin_FUNCTION()) {
    using Target = guarding::Reached<Engine, Owner>;
    static_assert(std::is_base_of_v<Owner, Target>);
    const ScopedChange change(*this, key);
    storedEngine<Target>(operation);
    const OpenEdit open(*this);
    // Looked up again, since the owner's change may have replaced it.
    writeTo(
        dynamic_cast<Target*>(storedObject()),
        [&](Target& engine) {
          if constexpr (std::is_function_v<Member>) {
            std::invoke(member, engine, value);
          } else {
            std::invoke(member, engine) = value;
          }
        },
        operation);
  }

  /// The engine object that `stored` and `store` reach: a subclass may refuse one it cannot serve.
  virtual ustrel::IXMLObject* storedObject() const { return engine_.get(); }
  /// Which of those `stored` and `store` make of it for the members of `engineClass`.
  virtual Missing whenMissing(const std::type_info& /*engineClass*/) const {
    return Missing::PassedOver;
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
  template <class Engine>
  Engine* engineAs() const {
    return dynamic_cast<Engine*>(engine_.get());
  }

  template <class Engine>
  Engine* storedEngine(const char* operation) const {
    auto* engine = dynamic_cast<Engine*>(storedObject());
    if (!engine && whenMissing(typeid(Engine)) == Missing::Failure) {
      guarded({this, operation}, [] { ustrel::CSharedObject::check(nullptr); });
    }
    return engine;
  }

  template <class Engine, class Missing, class Failed, class Read>
  auto readFrom(Engine* engine, Missing missing, Failed failed, const Read& read,
                const char* operation) const {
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

  template <class Engine, class Write>
  bool writeTo(Engine* engine, const Write& write, const char* operation) const {
    if (!engine) return false;
    return guarded({this, operation}, [&] {
      ustrel::CSharedObject::check(engine);
      write(*engine);
    });
  }

  CSharedObjectRef<ustrel::IXMLObject> engine_;
};

}  // namespace tramoui
