#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/Context.h"
#include "platform/core/Value.h"

namespace Project {

// How a cloud-function call travels. The success callback takes the function-execution result,
// the failure callback the backend error record, each as an object value.
class ITransfer {
public:
    using Callback = std::function<void(const engine::Value&)>;

    virtual ~ITransfer() = default;
    virtual void ServeRequest(std::shared_ptr<Context> context, const std::string& functionName, engine::Value arguments,
                              Callback onSuccess, Callback onFailed) = 0;
};

}  // namespace Project
