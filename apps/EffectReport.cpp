/*
 * Plays one copy of each effect template at the same time through a single manager, lets the
 * caller's frame runner advance the game, and watches for each copy to leave the manager's set of
 * effects in use. The check handed to the runner does the bookkeeping as well: it records stop
 * times and soft-stops endless effects. The report is written once the runner returns, whether or
 * not it gave up.
 */
#include "apps/EffectReport.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Project {
namespace {

using BattleModule::EffectMain;
using BattleModule::EffectManager;
using BattleModule::EffectModule;

const char* KindName(EffectMain kind) {
    switch (kind) {
        case EffectMain::SequenceDirector: return "timeline";
        case EffectMain::ParticleSystem: return "particles";
        case EffectMain::LineRenderer: return "line";
        case EffectMain::MultiEffect: return "multi-effect";
        default: return "plain";
    }
}

// One played effect. The two times are seconds since the common start, and -1 means that it has
// not happened yet.
struct Played {
    std::string name;
    EffectMain kind = EffectMain::None;
    int32_t id = 0;
    bool endless = false;
    double softStoppedAt = -1.0;
    double reportedAt = -1.0;
};

}  // namespace

bool ReportEffects(const std::vector<std::shared_ptr<engine::ObjectTemplate>>& templates, const FrameRunner& runFrames,
                   std::ostream& out, std::ostream& err, double holdSeconds) {
    std::vector<std::shared_ptr<engine::ObjectTemplate>> sorted = templates;
    // Sorts a copy of the list by name, so the report does not depend on the order in which the
    // templates were passed.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });

    engine::GameObject* root = engine::GameObject::Create("WorldEffects");
    engine::Transform* caster = engine::GameObject::Create("Caster")->transform();
    engine::Transform* target = engine::GameObject::Create("Target")->transform();
    target->SetPosition({0.0f, 0.0f, 5.0f});
    EffectManager manager;
    manager.Inject({root->transform(), nullptr});

    const double start = engine::Time::time();
    std::vector<Played> played;
    bool ok = true;
    for (const auto& effectTemplate : sorted) {
        EffectModule* module = engine::Prefabs::Of(*effectTemplate)->GetComponent<EffectModule>();
        if (!module) {
            err << "effects: template " << effectTemplate->name() << " has no EffectModule at its root\n";
            ok = false;
            continue;
        }
        EffectModule* copy = manager.PlayWorldEffect(module, caster, target, glm::vec3(0.0f), nullptr);
        // Name, kind and life time come from the template's module, the id from the playing copy,
        // since the manager is asked for that copy by id. A life time of -1 marks an effect that
        // does not end by itself.
        played.push_back({module->gameObject()->name(), module->effectMain, copy->GetInstanceID(), module->LifeTime() == -1.0f});
    }

    // Called by the runner until it returns true. It changes `played`, so each effect's stop is
    // recorded once, at the first check that no longer finds it in use.
    const auto allReported = [&] {
        const double now = engine::Time::time() - start;
        bool done = true;
        for (Played& p : played) {
            if (p.reportedAt >= 0.0) continue;
            EffectModule* copy = manager.GetEffectInUsing(p.id);
            if (!copy) {
                p.reportedAt = now;
                continue;
            }
            // Asks an endless effect to stop once only. It stays pending afterwards, because its
            // stop counts when the manager has let go of it.
            if (p.endless && p.softStoppedAt < 0.0 && now >= holdSeconds) {
                p.softStoppedAt = now;
                copy->Stop();
            }
            done = false;
        }
        return done;
    };
    const bool finished = runFrames(allReported);

    out << "effects: " << played.size() << " templates played through the effect manager\n" << std::fixed
        << std::setprecision(2);
    for (const Played& p : played) {
        out << "  " << p.name << " (" << KindName(p.kind) << "): ";
        if (p.softStoppedAt >= 0.0) out << "held until soft-stopped at " << p.softStoppedAt << " s, ";
        if (p.reportedAt >= 0.0) {
            out << "stopped and back in its pool at " << p.reportedAt << " s\n";
        } else {
            out << "still playing\n";
            err << "effects: " << p.name << " never reported its stop\n";
        }
    }
    out << std::defaultfloat;
    // The effects go first, while the root, caster and target they were played with still exist.
    manager.DisposeAllEffects();
    for (engine::GameObject* go : {root, caster->gameObject(), target->gameObject()}) engine::Object::Destroy(go);
    return ok && finished;
}

}  // namespace Project
