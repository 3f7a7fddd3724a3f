#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace assets {

enum class AsyncOperationStatus { None, Succeeded, Failed };

// Bytes of a download operation: those received so far and all it needs.
struct DownloadStatus {
    std::int64_t TotalBytes = 0;
    std::int64_t DownloadedBytes = 0;
    bool IsDone = false;
    [[nodiscard]] float Percent() const {
        return TotalBytes > 0 ? static_cast<float>(static_cast<double>(DownloadedBytes) / static_cast<double>(TotalBytes))
                              : (IsDone ? 1.0f : 0.0f);
    }
};

namespace detail {

// Shared state of one operation, counted by the handles that hold it. When the count
// reaches 0 the operation lets go of its result and its resources; its handles turn invalid.
struct OperationState {
    std::string name;
    bool done = false;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::exception_ptr exception;
    std::any result;
    int referenceCount = 1;
    std::uint32_t version = 1;
    float progress = 0.0f;
    std::function<float()> progressOf;
    std::function<DownloadStatus()> downloadStatusOf;
    std::vector<std::function<void()>> completed;
    std::vector<std::function<void()>> onRelease;

    void Succeed(std::any value);
    void Fail(std::exception_ptr error, std::any value = {});
    void Acquire() { ++referenceCount; }
    void Release();
};

// Asset results are kept as engine objects (or lists of them); typed reads cast them, and a
// cast that fails gives null (or an empty list).
template <class T>
struct ResultCast {
    static T From(const std::any& value) {
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        return T{};
    }
};
template <class U>
struct ResultCast<std::shared_ptr<U>> {
    static std::shared_ptr<U> From(const std::any& value) {
        if (const auto* object = std::any_cast<std::shared_ptr<engine::Object>>(&value))
            return std::dynamic_pointer_cast<U>(*object);
        if (const auto* typed = std::any_cast<std::shared_ptr<U>>(&value)) return *typed;
        return nullptr;
    }
};
template <class U>
struct ResultCast<std::vector<std::shared_ptr<U>>> {
    static std::vector<std::shared_ptr<U>> From(const std::any& value) {
        std::vector<std::shared_ptr<U>> out;
        if (const auto* objects = std::any_cast<std::vector<std::shared_ptr<engine::Object>>>(&value)) {
            for (const auto& object : *objects) {
                auto typed = std::dynamic_pointer_cast<U>(object);
                if (!typed && object) return {};
                out.push_back(std::move(typed));
            }
        } else if (const auto* typed = std::any_cast<std::vector<std::shared_ptr<U>>>(&value)) {
            out = *typed;
        }
        return out;
    }
};

// What every handle can answer, typed or not.
class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(std::shared_ptr<OperationState> state)
        : state_(std::move(state)), version_(state_ ? state_->version : 0) {}

    // False for an empty handle and once the operation was released to a count of 0.
    [[nodiscard]] bool IsValid() const noexcept { return state_ && state_->version == version_ && state_->referenceCount > 0; }
    // The questions below throw std::logic_error on an invalid handle.
    [[nodiscard]] bool IsDone() const;
    [[nodiscard]] AsyncOperationStatus Status() const;
    // 0 to 1; 1 once done.
    [[nodiscard]] float PercentComplete() const;
    // The error of a failed operation; null otherwise.
    [[nodiscard]] std::exception_ptr OperationException() const;
    [[nodiscard]] DownloadStatus GetDownloadStatus() const;
    [[nodiscard]] const std::string& DebugName() const;
    // Blocks the calling (main) thread until the operation is done, moving web requests on.
    void WaitForCompletion() const;
    // Completes on the main thread once the operation is done (at once when it is).
    [[nodiscard]] engine::Task<void> Task() const;

    [[nodiscard]] const std::shared_ptr<OperationState>& state() const noexcept { return state_; }
    bool operator==(const HandleBase& other) const noexcept { return state_ == other.state_ && version_ == other.version_; }

protected:
    const OperationState& Checked() const;
    std::shared_ptr<OperationState> state_;
    std::uint32_t version_ = 0;
};

}  // namespace detail

// A handle to one asset-system operation. Copies share the operation; Addressables::Release
// counts one holder less. AsyncOperationHandle<> is the untyped form.
template <class T = void>
class AsyncOperationHandle : public detail::HandleBase {
public:
    using HandleBase::HandleBase;
    AsyncOperationHandle() = default;
    // Any typed handle converts to the untyped form.
    template <class U>
        requires std::is_void_v<T> && (!std::is_void_v<U>)
    AsyncOperationHandle(const AsyncOperationHandle<U>& other) : HandleBase(other) {}

    // The result (empty before completion and after a failure); a failed cast gives null.
    [[nodiscard]] T Result() const
        requires(!std::is_void_v<T>)
    {
        return detail::ResultCast<T>::From(Checked().result);
    }
    // The same operation read as U.
    template <class U>
    [[nodiscard]] AsyncOperationHandle<U> Convert() const {
        AsyncOperationHandle<U> out;
        static_cast<HandleBase&>(out) = *this;
        return out;
    }
    // Runs once the operation is done: at once when it is.
    void Completed(std::function<void(const AsyncOperationHandle&)> callback) const {
        if (!IsValid() || !callback) return;
        if (state_->done) {
            callback(*this);
            return;
        }
        state_->completed.push_back([callback = std::move(callback), self = *this] { callback(self); });
    }
};

}  // namespace assets
