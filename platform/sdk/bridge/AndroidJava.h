#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/sdk/standin/StandIn.h"

// The engine's Java interop, as an in-process stand-in: Java classes and methods are scripted
// by tests, every call is recorded, Java exceptions become C++ errors, and native callbacks are
// injected through the engine's message delivery. Outside Android every use throws.
namespace jni {

// A Java exception that reached C++ ("java.lang.ClassNotFoundException: ...").
class AndroidJavaException : public std::runtime_error {
public:
    AndroidJavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
    [[nodiscard]] const std::string& javaClass() const noexcept { return javaClass_; }

private:
    std::string javaClass_;
};

// What a scripted method throws to play a Java exception.
struct JavaThrowable {
    std::string javaClass;
    std::string message;
};

struct JavaObjectState;

// One reference to a Java object, released when the handle goes (or by Dispose). A null
// handle stands for Java's null.
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    // Constructs an object of the class; throws AndroidJavaException.
    template <class... Args>
    explicit AndroidJavaObject(std::string className, Args&&... args) : AndroidJavaObject(Construct(std::move(className), {Arg(args)...})) {}
    AndroidJavaObject(AndroidJavaObject&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    AndroidJavaObject& operator=(AndroidJavaObject&& other) noexcept;
    AndroidJavaObject(const AndroidJavaObject&) = delete;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;
    virtual ~AndroidJavaObject() { Dispose(); }

    void Dispose();
    [[nodiscard]] explicit operator bool() const noexcept { return state_ != nullptr; }
    [[nodiscard]] const std::string& className() const;

    // An instance method. R: void, std::string ("" for null), std::optional<std::string>,
    // bool, int32_t, int64_t, float, double or AndroidJavaObject.
    template <class R = void, class... Args>
    R Call(std::string method, Args&&... args) {
        return Convert<R>(Invoke(false, className(), std::move(method), {Arg(args)...}));
    }

    // The object as an argument value.
    [[nodiscard]] engine::Value ToValue() const;

protected:
    struct FromState {};
    AndroidJavaObject(FromState, std::shared_ptr<JavaObjectState> state);
    engine::Value Invoke(bool isStatic, const std::string& className, std::string method, std::vector<engine::Value> args) const;

    template <class T>
    static engine::Value Arg(const T& value) {
        if constexpr (std::is_base_of_v<AndroidJavaObject, T>) return value.ToValue();
        else if constexpr (std::is_same_v<T, std::nullptr_t>) return engine::Value();
        else if constexpr (std::is_same_v<T, bool>) return engine::Value(value);
        else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) return engine::Value(static_cast<std::int32_t>(value));
        else if constexpr (std::is_integral_v<T>) return engine::Value(static_cast<std::int64_t>(value));
        else return engine::Value(value);
    }

    template <class R>
    static R Convert(const engine::Value& result) {
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
            return Wrap(result);
        } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
            if (result.IsAbsent()) return std::nullopt;
            return ConvertText(result);
        } else if constexpr (std::is_same_v<R, std::string>) {
            return result.IsAbsent() ? std::string() : ConvertText(result);
        } else if constexpr (std::is_same_v<R, bool>) {
            return result.IsBool() && result.AsBool();
        } else {
            return static_cast<R>(result.NumberAsDouble());
        }
    }
    static AndroidJavaObject Wrap(const engine::Value& result);
    static std::string ConvertText(const engine::Value& result);

private:
    static AndroidJavaObject Construct(std::string className, std::vector<engine::Value> args);
    std::shared_ptr<JavaObjectState> state_;
};

// A Java class, for its static methods and fields.
class AndroidJavaClass : public AndroidJavaObject {
public:
    explicit AndroidJavaClass(std::string className);

    template <class R = void, class... Args>
    R CallStatic(std::string method, Args&&... args) {
        return Convert<R>(Invoke(true, className(), std::move(method), {Arg(args)...}));
    }
    template <class R>
    R GetStatic(const std::string& field) {
        return Convert<R>(StaticField(field));
    }

private:
    static std::shared_ptr<JavaObjectState> ClassState(std::string className);
    engine::Value StaticField(const std::string& field) const;
};

struct JavaCall {
    std::string className;
    std::string method;  // "<init>" for a construction
    bool isStatic = false;
    engine::Value self;  // the object of an instance call
    std::vector<engine::Value> args;
};

// The Java side of the stand-in. Main thread only, except SendMessage.
class JavaBridge {
public:
    // The engine's player class; its static field "currentActivity" is the running activity.
    static constexpr std::string_view kPlayerClass = "com.morvant.engine.EnginePlayer";

    // A handler answers a call with a value (a Java object made by NewObject, text, a number,
    // a bool, or none for null) or throws JavaThrowable.
    using Handler = std::function<engine::Value(const JavaCall& call)>;

    static void DefineClass(std::string className);
    static void OnCall(std::string className, std::string method, Handler handler);
    static void SetStaticField(std::string className, std::string field, engine::Value value);
    // A new Java object of a class (defining the class), to hand back from a handler or a field.
    [[nodiscard]] static engine::Value NewObject(std::string className);
    // The class name of an object value; "" for anything else.
    [[nodiscard]] static std::string ClassOf(const engine::Value& object);

    // A callback message from the Java side to the engine (thread-safe).
    static void SendMessage(std::string objectName, std::string method, std::string message);

    // "new C", "C.m", "C#m" (instance), "C.field" (static field), "release C", in order.
    static standin::CallLog& calls();
    // References held by handles now; every one taken should be released again.
    [[nodiscard]] static int LiveReferences();
    static void Reset();
};

}  // namespace jni
