#pragma once

namespace fx {

// Implemented by components that want to hear when a particle system on their object has
// stopped (its stop action is Callback).
class ParticleSystemStoppedListener {
public:
    virtual void OnParticleSystemStopped() = 0;

protected:
    ~ParticleSystemStoppedListener() = default;
};

}  // namespace fx
