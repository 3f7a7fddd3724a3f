#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"
#include "services/lifecycle/IApplicationLifeCycle.h"

namespace Project {

enum class AppEdition { release = 0, test = 1, review = 2, develop = 3 };

// Receives the application's focus, pause, quit and main-thread log notifications and hands
// them to the receiver the hot-update module injects; holds the build's edition and debug
// switch. Its creation cancels the pending local notifications; a second one removes itself.
class ApplicationLifeCycle : public Singleton<ApplicationLifeCycle> {
public:
    static constexpr std::string_view kTypeFullName = "Project.ApplicationLifeCycle";

    AppEdition appEdition = AppEdition::release;
    bool debug = false;

    // None clears the receiver.
    void Inject(std::shared_ptr<IApplicationLifeCycle> applicationLifeCycleInstance);
    [[nodiscard]] const std::shared_ptr<IApplicationLifeCycle>& applicationLifeCycleInstance() const noexcept { return receiver_; }

    void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogMessageType type);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool pauseStatus) override;

    static void Reflect(engine::TypeBuilder<ApplicationLifeCycle>& type);

protected:
    // Queues "ApplicationQuit" and writes it with the analytics buffer's flush, whichever quit
    // handler the engine runs first, then tells the receiver.
    void OnQuit() override;

private:
    std::shared_ptr<IApplicationLifeCycle> receiver_;
    engine::Subscription logReceived_;
};

}  // namespace Project
