#pragma once

#include <string>

namespace engine {

// The engine's message delivery: a text message for the operation `method` of the components
// on the scene object named `objectName`. Native code posts from any thread into a thread-safe
// inbox; the messages are delivered on the main thread, in posting order, at the next drain of
// the main-thread queue.
class MessageDelivery {
public:
    // Thread-safe.
    static void Post(std::string objectName, std::string method, std::string message);
    // Main thread: calls `method` with the message on every component of the first active
    // object of that name (loaded scenes in order, then the persistent scene) whose registered
    // type has a method of that name. False, with a warning, when nothing received it. An
    // exception from a receiver is logged as an error.
    static bool Deliver(const std::string& objectName, const std::string& method, const std::string& message);
};

}  // namespace engine
