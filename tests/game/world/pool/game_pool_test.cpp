/*
 * Runs the object pools on a headless engine and checks when popped objects come back, using the
 * popped and free counts. Effects come either from the game's own pool list or from small
 * templates that a test registers and adds before it calls initialize(). Engine time moves only
 * when a test steps the frame driver, so results can be given in exact frames. One test leaves the
 * pools aside and follows a numeric resource id through the tables to a template.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/pools.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/particles/particle_emitter.h"
#include "engine/resources.h"
#include "game/data/tables/game_table_manager.h"
#include "game/world/pool/common_effect.h"
#include "game/world/pool/game_pool_manager.h"
#include "game/world/pool/ui_trigger_text_effect.h"
#include "game/world/resource/game_resource_manager.h"

namespace tidalo {
namespace {

class GamePoolTest : public testing::Test {
protected:
    void SetUp() override {
        content::registerPools();
        // Lifts the limit on one frame's delta time to 10 s, so the 0.1 s frames used below are
        // counted whole.
        engine.time().maximumDeltaTime = 10;
    }
    GamePoolManager& pools() { return *GamePoolManager::instance(); }

    engine::Engine engine;
    // Declared after the engine because it is built from it; members are destroyed in reverse
    // order, so the driver goes first.
    engine::FrameDriver driver{engine};
};

TEST_F(GamePoolTest, EveryEffectTheGameAsksForHasAPoolOfCommonEffects) {
    pools().initialize();
    for (const char* name : {ePool::DeathEffect, ePool::GemGetEffect, ePool::WaterSplashEffect,
                             ePool::ShieldEffect, ePool::InvincibilityEffect, ePool::PoisonEffect,
                             ePool::PickupMagnetEffect, ePool::PickupShieldEffect, ePool::ReviveEffect}) {
        SCOPED_TRACE(name);
        CommonEffect* effect = pools().pop<CommonEffect>(name);
        // A fatal check, because the lines after it use the pointer.
        ASSERT_TRUE(effect);
        EXPECT_TRUE(effect->effect());
        effect->initialize({1, 2, 0}, {0, 0, 90}, {2, 2, 2});
        EXPECT_EQ(effect->transform().position(), engine::Vec3(1, 2, 0));
        EXPECT_EQ(effect->transform().localScale(), engine::Vec3(2, 2, 2));
        effect->Dispose();
        // The count is back to 0 with no frame in between, so Dispose() itself returns the object.
        EXPECT_EQ(pools().getPoolPopCount(name), 0);
    }
    EXPECT_TRUE(pools()
                    .pop<CommonEffect>(ePool::DeathEffect)
                    ->gameObject()
                    .getComponentInChildren<engine::ParticleEmitter>());
    // A second start-up makes nothing twice.
    const int free = pools().getPool(ePool::GemGetEffect)->getFreeCount();
    pools().initialize();
    EXPECT_EQ(pools().getPool(ePool::GemGetEffect)->getFreeCount(), free);
}

TEST_F(GamePoolTest, TimedEffectsGiveThemselvesBackWhenTheirTimeIsUp) {
    struct Case {
        const char* path;
        float duration;
        int framesUntilBack; // -1: never
    };
    // With 0.1 s frames, 0.25 s is reached as 0.1 in the frame of the pop, 0.2 after one more
    // frame and 0.3 after the second, hence 2.
    const Case cases[] = {{"Test/Effect/Quick", 0.25f, 2}, {"Test/Effect/Forever", -1, -1}};
    for (const Case& c : cases) {
        // Copied so the lambda can hold it by value: the template is built later, when this loop
        // is over.
        const float duration = c.duration;
        engine::Resources::registerTemplate(
            c.path, [duration](engine::Transform* parent) -> engine::GameObject& {
                engine::GameObject& o = engine::GameObject::create("fx", parent);
                o.addComponent<CommonEffect>().setDuration(duration);
                return o;
            });
    }
    content::addGamePools({{"Test/Effect/Quick", 1, 1, false}, {"Test/Effect/Forever", 1, 1, false}});
    pools().initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A pool is named after the last part of its path, so "Test/Effect/Quick" is popped as
        // "Quick".
        const std::string name(varnik::ObjectPool::fileNameOf(c.path));
        driver.frame(0.1); // the frame the effect is popped in counts its time
        ASSERT_TRUE(pools().pop<CommonEffect>(name));
        int frames = 0;
        // The limit of 50 frames ends the loop for an effect that does not come back.
        while (pools().getPoolPopCount(name) > 0 && frames < 50) {
            driver.frame(0.1);
            ++frames;
        }
        EXPECT_EQ(c.framesUntilBack < 0 ? -1 : frames, c.framesUntilBack);
    }
}

TEST_F(GamePoolTest, AZeroLengthEffectIsBackBeforeThePopReturns) {
    engine::Resources::registerTemplate("Test/Effect/Instant",
                                        [](engine::Transform* parent) -> engine::GameObject& {
                                            engine::GameObject& o = engine::GameObject::create("fx", parent);
                                            o.addComponent<CommonEffect>().setDuration(0);
                                            return o;
                                        });
    content::addGamePools({{"Test/Effect/Instant", 1, 1, false}});
    pools().initialize();
    // Handing it out as well would let two users share one object.
    EXPECT_EQ(pools().pop<CommonEffect>("Instant"), nullptr);
    // The only object is free again and nothing counts as popped, so the null result has not lost
    // it.
    EXPECT_EQ(pools().getPool("Instant")->getFreeCount(), 1);
    EXPECT_EQ(pools().getPoolPopCount("Instant"), 0);
}

TEST_F(GamePoolTest, FloatingTextGivesItselfBackAfterItsFade) {
    pools().initialize();
    auto* text = pools().pop<UITriggerTextEffect>(ePool::UITriggerTextEffect);
    ASSERT_TRUE(text);
    text->initialize(UITriggerTextEffect::Type::Damage, "-1");
    EXPECT_EQ(text->text()->text, "-1");
    engine.time().setTimeScale(0); // it runs on real time
    // After 0.5 s the text is still out and nearly opaque; 0.6 s later, at 1.1 s, it is back, so
    // its life ends between the two checks.
    driver.seconds(0.5);
    EXPECT_GT(text->containerGroup()->alpha, 0.9f);
    EXPECT_EQ(pools().getPoolPopCount(ePool::UITriggerTextEffect), 1);
    driver.seconds(0.6);
    EXPECT_EQ(pools().getPoolPopCount(ePool::UITriggerTextEffect), 0);
    // The pointer is still usable here because the pool keeps a returned object and only switches
    // it off.
    EXPECT_FALSE(text->gameObject().activeSelf());
}

TEST_F(GamePoolTest, ResourceIdsResolveThroughTheResourceTable) {
    engine::Resources::registerTemplate("Test/Res/Fish",
                                        [](engine::Transform* parent) -> engine::GameObject& {
                                            // Built under another name on purpose, so the check
                                            // for "Fish" below shows that instantiate() names the
                                            // object after the resource.
                                            return engine::GameObject::create("built", parent);
                                        });
    // The tables are a shared instance: reset here to drop rows loaded earlier, and again at the
    // end so the made-up row does not reach later tests.
    GameTableManager::resetInstance();
    GameTableManager& tables = GameTableManager::instance();
    tables.setCryptoOverride("", "");
    tables.loadAllFromTexts([](std::string_view path) -> std::optional<std::string> {
        if (path == "Table/ResourceTable") return R"([{"id":7,"path":"Test/Res","fileName":"Fish"}])";
        // Every other table gets an empty array, so it loads without rows.
        return "[]";
    });
    GameResourceManager& res = *GameResourceManager::instance();
    engine::GameObject* fish = res.instantiate<engine::GameObject>(7, nullptr);
    ASSERT_TRUE(fish);
    EXPECT_EQ(fish->name(), "Fish");
    // Id 7 joins path and fileName into "Test/Res/Fish" and must give the same template as asking
    // by that path.
    EXPECT_EQ(res.getResource<engine::Template>(7), res.getResource<engine::Template>("Test/Res/Fish"));
    // An id without a row gives null from the lookup and from instantiate() alike.
    EXPECT_EQ(res.getResource<engine::Template>(999), nullptr);
    EXPECT_EQ(res.instantiate<engine::GameObject>(999, nullptr), nullptr);
    GameTableManager::resetInstance();
}

} // namespace
} // namespace tidalo
