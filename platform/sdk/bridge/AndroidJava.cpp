/*
 * Plays the Java side of the engine's interop inside the process. Handles pass their calls through
 * Invoke, which logs them and lets Dispatch find the scripted handler by class and method name;
 * Convert in the header then turns the answer into the C++ type asked for. Everything scripted,
 * logged or counted sits in the one Bridge behind State(), so a class, handler or static field
 * must be registered before code uses it, and Reset empties it all again.
 */
#include "platform/sdk/bridge/AndroidJava.h"

#include <atomic>
#include <map>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/MessageDelivery.h"

namespace jni {

struct JavaObjectState {
    std::string className;
    // NewObject numbers its objects from 1 up; the state behind an AndroidJavaClass keeps 0.
    int id = 0;
};

namespace {

struct Bridge {
    std::set<std::string> classes;
    std::map<std::pair<std::string, std::string>, JavaBridge::Handler> handlers;
    std::map<std::pair<std::string, std::string>, engine::Value> staticFields;
    int nextId = 1;
    std::atomic<int> live{0};
    standin::CallLog calls;
};

Bridge& State() {
    static Bridge bridge;
    return bridge;
}

void RequireAndroid() {
    if (engine::Application::platform() != engine::RuntimePlatform::Android)
        throw AndroidJavaException("java.lang.UnsupportedOperationException",
                                   std::string("Java interop is not available on ") + engine::Application::PlatformName(engine::Application::platform()));
}

void RequireClass(const std::string& className) {
    if (!State().classes.count(className)) throw AndroidJavaException("java.lang.ClassNotFoundException", className);
}

// Looks the handler up by the exact pair of class and method. Argument types play no part, so
// overloads share one handler, which has to tell them apart by call.args, and a handler set for a
// base class is not found for a derived one.
engine::Value Dispatch(const JavaCall& call) {
    const auto it = State().handlers.find({call.className, call.method});
    if (it == State().handlers.end()) {
        if (call.method == "<init>") return engine::Value();  // a plain constructor
        throw AndroidJavaException("java.lang.NoSuchMethodError", call.className + "." + call.method);
    }
    // Only JavaThrowable is translated; any other exception from a handler passes through
    // unchanged.
    try {
        return it->second(call);
    } catch (const JavaThrowable& thrown) {
        throw AndroidJavaException(thrown.javaClass, thrown.message);
    }
}

}  // namespace

AndroidJavaObject::AndroidJavaObject(FromState, std::shared_ptr<JavaObjectState> state) : state_(std::move(state)) {
    // Counts handles, not objects: wrapping the same value twice gives two live references. The
    // move constructor does not come through here, because a moved reference is still one
    // reference.
    if (state_) ++State().live;
}

AndroidJavaObject& AndroidJavaObject::operator=(AndroidJavaObject&& other) noexcept {
    // Without this test a self-assignment would release the very state it is about to take over.
    if (this != &other) {
        Dispose();
        state_ = std::exchange(other.state_, nullptr);
    }
    return *this;
}

void AndroidJavaObject::Dispose() {
    if (!state_) return;
    // The entry is recorded before the reset because the class name is read from the state. A
    // second Dispose, or the destructor after one, stops at the null test and neither logs nor
    // counts again.
    State().calls.Record("release " + state_->className);
    --State().live;
    state_.reset();
}

const std::string& AndroidJavaObject::className() const {
    // Static, so that the reference returned for a null handle stays valid.
    static const std::string none;
    return state_ ? state_->className : none;
}

engine::Value AndroidJavaObject::ToValue() const {
    if (!state_) return engine::Value();
    return engine::Value(engine::ObjectRef::Make(state_, "java." + state_->className));
}

AndroidJavaObject AndroidJavaObject::Wrap(const engine::Value& result) {
    // Java's null becomes a null handle, which adds nothing to the live count.
    if (result.IsAbsent()) return AndroidJavaObject();
    auto state = result.IsObject() ? result.AsObject().As<JavaObjectState>() : nullptr;
    if (!state) throw AndroidJavaException("java.lang.ClassCastException", "the result is not a Java object");
    return AndroidJavaObject(FromState{}, std::move(state));
}

std::string AndroidJavaObject::ConvertText(const engine::Value& result) {
    if (const auto* text = result.TryString()) return *text;
    throw AndroidJavaException("java.lang.ClassCastException", "the result is not a text");
}

AndroidJavaObject AndroidJavaObject::Construct(std::string className, std::vector<engine::Value> args) {
    RequireAndroid();
    // Has to come before NewObject, which defines the class it is given and would make an unknown
    // class pass.
    RequireClass(className);
    // Logged before the handler runs, so a constructor that throws still leaves its "new" entry.
    // No handle exists at that point, so the live count stays as it was.
    State().calls.Record("new " + className, args);
    const engine::Value object = JavaBridge::NewObject(className);
    Dispatch(JavaCall{className, "<init>", false, object, std::move(args)});
    return Wrap(object);
}

engine::Value AndroidJavaObject::Invoke(bool isStatic, const std::string& className, std::string method, std::vector<engine::Value> args) const {
    RequireAndroid();
    if (!state_) throw AndroidJavaException("java.lang.NullPointerException", "a call on a released object: " + method);
    // Must precede Dispatch, since method and args are moved into the call there.
    State().calls.Record(className + (isStatic ? "." : "#") + method, args);
    return Dispatch(JavaCall{className, std::move(method), isStatic, isStatic ? engine::Value() : ToValue(), std::move(args)});
}

std::shared_ptr<JavaObjectState> AndroidJavaClass::ClassState(std::string className) {
    RequireAndroid();
    RequireClass(className);
    auto state = std::make_shared<JavaObjectState>();
    state->className = std::move(className);
    return state;
}

// ClassState makes its checks before the base is built, so an unknown class throws without a
// reference being counted. A class handle counts as live and logs a release like an object, but
// logs no "new".
AndroidJavaClass::AndroidJavaClass(std::string className) : AndroidJavaObject(FromState{}, ClassState(std::move(className))) {}

engine::Value AndroidJavaClass::StaticField(const std::string& field) const {
    RequireAndroid();
    // Logged before the lookup, so reading an undefined field shows up in the log too.
    State().calls.Record(className() + "." + field);
    const auto it = State().staticFields.find({className(), field});
    if (it == State().staticFields.end()) throw AndroidJavaException("java.lang.NoSuchFieldError", className() + "." + field);
    return it->second;
}

void JavaBridge::DefineClass(std::string className) { State().classes.insert(std::move(className)); }

void JavaBridge::OnCall(std::string className, std::string method, Handler handler) {
    // Scripting a method also defines its class. The name is copied here first because the next
    // line moves it away; a second handler for the same pair replaces the first.
    State().classes.insert(className);
    State().handlers[{std::move(className), std::move(method)}] = std::move(handler);
}

void JavaBridge::SetStaticField(std::string className, std::string field, engine::Value value) {
    State().classes.insert(className);
    State().staticFields[{std::move(className), std::move(field)}] = std::move(value);
}

engine::Value JavaBridge::NewObject(std::string className) {
    State().classes.insert(className);
    auto state = std::make_shared<JavaObjectState>();
    state->className = std::move(className);
    state->id = State().nextId++;
    return engine::Value(engine::ObjectRef::Make(state, "java." + state->className));
}

std::string JavaBridge::ClassOf(const engine::Value& object) {
    const auto state = object.IsObject() ? object.AsObject().As<JavaObjectState>() : nullptr;
    return state ? state->className : std::string();
}

void JavaBridge::SendMessage(std::string objectName, std::string method, std::string message) {
    // Touches none of the bridge's own state, which is what lets it be called off the main thread.
    engine::MessageDelivery::Post(std::move(objectName), std::move(method), std::move(message));
}

standin::CallLog& JavaBridge::calls() { return State().calls; }
int JavaBridge::LiveReferences() { return State().live.load(); }

// Expects the handles to be gone: one held across a reset still logs its release and subtracts one
// from the new count.
void JavaBridge::Reset() {
    auto& s = State();
    s.classes.clear();
    s.handlers.clear();
    s.staticFields.clear();
    s.nextId = 1;
    s.live = 0;
    s.calls.Clear();
}

}  // namespace jni
