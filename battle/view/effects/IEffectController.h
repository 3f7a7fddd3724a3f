#pragma once

namespace Project::BattleModule {

// The playback of one effect kind: turns an effect module's requests into operations on the
// part that renders it, and reports once, through the callback it was made with, when the
// effect has really stopped.
class IEffectController {
public:
    virtual ~IEffectController() = default;

    virtual void SetSpeed(float speed) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Lets the effect play out; the report comes when it has.
    virtual void Stop() = 0;
    virtual void StopImmediately() = 0;
};

}  // namespace Project::BattleModule
