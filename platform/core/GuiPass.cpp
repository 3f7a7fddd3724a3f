#include "platform/core/GuiPass.h"

#include "platform/core/Lifecycle.h"

namespace engine {
namespace {

GuiDriver*& Driver() {
    static GuiDriver* driver = nullptr;
    return driver;
}

}  // namespace

void GuiPass::SetDriver(GuiDriver* driver) noexcept { Driver() = driver; }
GuiDriver* GuiPass::driver() noexcept { return Driver(); }

void GuiPass::Run() {
    GuiDriver* d = Driver();
    if (!d) return;
    d->RunPass([d] { Lifecycle::RunOnGUI(*d); });
}

}  // namespace engine
