#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

// One physics step with N static boxes (colliders with no body) that all move every step, as a
// stream of blocks does, and one dynamic body with a frozen y between them and a centre line. The
// right column passes through the body's place, so contacts begin and end as the stream goes by.
static void BM_PhysicsStepMovingStaticBoxes(benchmark::State& state) {
    kv::registerPhysicsTypes();
    kv::Engine engine;
    auto& physics = engine.addService(std::make_unique<kv::Physics>(engine));
    physics.setGravity({-55, 0});
    const int n = static_cast<int>(state.range(0));
    const float span = static_cast<float>(n / 2 + 1);
    std::vector<kv::Transform*> boxes;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("Block");
        o.addComponent<kv::BoxCollider2D>().size = {0.6f, 0.6f};
        o.transform().setPosition({i % 2 ? 0.8f : -0.8f, static_cast<float>(i / 2) * 2 - span, 0});
        boxes.push_back(&o.transform());
    }
    engine.createObject("Line").addComponent<kv::BoxCollider2D>().size = {0.1f, 1000};
    auto& marker = engine.createObject("Marker");
    marker.transform().setPosition({0.415f, 0, 0});
    marker.addComponent<kv::Rigidbody2D>().freezePositionY = true;
    marker.addComponent<kv::BoxCollider2D>().size = {0.3f, 0.3f};
    physics.fixedStep(0.02f);

    for (auto _ : state) {
        for (auto* t : boxes) {
            kv::Vec3 p = t->localPosition();
            p.y -= 0.1f;
            if (p.y < -span) p.y += 2 * span;
            t->setLocalPosition(p);
        }
        physics.fixedStep(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepMovingStaticBoxes)->Arg(0)->Arg(200)->Arg(1000);
