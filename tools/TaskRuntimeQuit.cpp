// The scheduler's closing: a quit waits until the closing notice has gone out.
#include "foundation/text/StringFormat.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/SystemInfo.h"
#include "tools/TaskRuntime.h"

using Morvant::Utility::StringFormat;

// `quitFlag` goes from 0 (no quit asked) to 1 (notice under way) to 2 (may close). The first
// request starts the notice and is refused, and repeated requests are refused without sending a
// second notice.
bool TaskRuntime::WantsToQuit() {
    if (quitFlag == 0) {
        quitFlag = 1;
        engine::Routines::Start(*this, quitMessage());
        return false;
    }
    return quitFlag == 2;
}

engine::Routine TaskRuntime::quitMessage() {
    const std::string message = StringFormat::Format("來自 {0} 的應用程式已關閉", engine::SystemInfo::machineName());
    if (server() != 0) {
        const engine::RoutineHandle handle = engine::Routines::Start(*this, sendDiscordMessageCorutine(message));
        co_await handle;
    } else {
        engine::Debug::Log(message);
    }
    // Must be set before `Quit`, because `WantsToQuit` refuses while the flag is still 1.
    quitFlag = 2;
    engine::Application::Quit();
}
