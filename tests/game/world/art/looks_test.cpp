#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/art/look_behaviours.h"
#include "content/player/player_templates.h"
#include "content/pools.h"
#include "content/world/world.h"
#include "engine/animation/bone_follower.h"
#include "engine/animation/oscillator.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/tables/world_tables.h"
#include "game/world/objects/obstacle_object.h"
#include "game/world/pool/e_pool.h"
#include "tests/support/temp_folder.h"

namespace tidalo::test {

namespace {

namespace art = content::art;

const char* const kFish[] = {"Fish_01", "Fish_02", "Fish_03", "Fish_04", "Fish_05", "Fish_06"};
const char* const kFieldObjects[] = {"Item_Gem",        "Item_GemMany",       "Item_Coin",
                                     "Item_Shield",     "Item_Rocket",        "Obstacle_BlowFish",
                                     "Obstacle_Marlin", "Obstacle_Crow",      "Obstacle_Mine",
                                     "Obstacle_Guard",  "Obstacle_SeaUrchin", "Obstacle_PoisonProjectile"};
const char* const kFields[] = {"Field_Shallows_A", "Field_Shallows_B", "Field_Reef_A",   "Field_Reef_B",
                               "Field_Kelp_A",     "Field_Kelp_B",     "Field_Trench_A", "Field_Trench_B"};
const char* const kEffects[] = {
    ePool::DeathEffect,        ePool::GemGetEffect,        ePool::WaterSplashEffect,
    ePool::ShieldEffect,       ePool::InvincibilityEffect, ePool::PoisonEffect,
    ePool::PickupMagnetEffect, ePool::PickupShieldEffect,  ePool::ReviveEffect};

class LooksTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::FrameDriver drive{engine};

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        content::registerPools();
        content::registerPlayerTemplates();
        content::registerWorld();
    }

    engine::GameObject& make(const std::string& path) {
        const engine::Template* t = engine::Resources::loadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        engine::GameObject* o = t ? engine::Resources::instantiate(*t) : nullptr;
        if (!o) throw std::runtime_error("cannot build " + path);
        return *o;
    }

    template <class T> std::vector<T*> all(engine::GameObject& o) {
        std::vector<T*> out;
        o.getComponentsInChildren<T>(out, true);
        return out;
    }

    static std::string read(const std::filesystem::path& p) { return testsupport::readFile(p); }
};

// The extent along x of a fish's drawn parts, in the fish's own frame.
void extentOf(engine::GameObject& fish, float& lo, float& hi) {
    lo = 1e9f;
    hi = -1e9f;
    std::vector<engine::SpriteRenderer*> parts;
    fish.getComponentsInChildren<engine::SpriteRenderer>(parts);
    for (const engine::SpriteRenderer* s : parts) {
        const engine::Transform& t = s->transform();
        for (float corner : {0.0f, 1.0f})
            for (float cy : {0.0f, 1.0f}) {
                const engine::Vec3 local{(corner - s->pivot.x) * s->size.x, (cy - s->pivot.y) * s->size.y, 0};
                const engine::Vec3 w = fish.transform().inverseTransformPoint(t.transformPoint(local));
                lo = std::min(lo, w.x);
                hi = std::max(hi, w.x);
            }
    }
}

} // namespace

TEST_F(LooksTest, EveryObjectIsDrawnFromArtThatExistsAndThatTheRasteriserReads) {
    std::vector<std::string> paths;
    for (const char* f : kFish)
        paths.push_back(std::string("Player/") + f);
    for (const char* o : kFieldObjects)
        paths.push_back(std::string(content::kFieldObjectFolder) + o);
    for (const char* f : kFields)
        paths.push_back(PlayableFieldRow::getFieldFullPath(f));
    for (const char* e : kEffects)
        paths.push_back(std::string(content::kEffectFolder) + e);
    for (const char* p : {"Parallax/ParallaxFar_1", "Parallax/ParallaxFar_2", "Parallax/ParallaxFar_3",
                          "Parallax/ParallaxNear_1", "Parallax/ParallaxNear_2"})
        paths.push_back(p);

    std::set<std::string> sprites;
    for (const std::string& path : paths) {
        engine::GameObject& o = make(path);
        // The colour boxes that stood in for art are gone from every world object.
        EXPECT_TRUE(all<engine::Image>(o).empty()) << path;
        const auto spritesOf = all<engine::SpriteRenderer>(o);
        const auto meshes = all<engine::MeshRenderer>(o);
        EXPECT_FALSE(spritesOf.empty() && meshes.empty()) << path << " draws nothing";
        for (const engine::SpriteRenderer* s : spritesOf) {
            sprites.insert(s->sprite);
            EXPECT_GT(s->size.x, 0) << s->sprite;
            EXPECT_GT(s->size.y, 0) << s->sprite;
        }
        for (const engine::MeshRenderer* m : meshes) {
            ASSERT_TRUE(m->mesh) << path;
            EXPECT_EQ(m->mesh->indices.size() % 3, 0u) << path;
            EXPECT_EQ(m->mesh->colors.size(), m->mesh->vertices.size()) << path;
            for (uint16_t i : m->mesh->indices)
                ASSERT_LT(i, m->mesh->vertices.size()) << path;
        }
        engine::GameObject::destroy(&o);
    }
    // Every sprite is an SVG under the resources that uses only what the rasteriser draws, with
    // gradient coordinates in the form it understands.
    for (const std::string& sprite : sprites) {
        const std::filesystem::path file =
            std::filesystem::path(TIDALO_SOURCE_DIR) / "resources" / (sprite + ".svg");
        ASSERT_TRUE(std::filesystem::exists(file)) << sprite;
        const std::string text = read(file);
        EXPECT_NE(text.find("<svg"), std::string::npos) << sprite;
        for (const char* unsupported : {"<text", "<filter", "<mask", "<clipPath", "<pattern", "<image"})
            EXPECT_EQ(text.find(unsupported), std::string::npos) << sprite << " uses " << unsupported;
        for (size_t at = text.find("Gradient id"); at != std::string::npos;
             at = text.find("Gradient id", at + 1)) {
            const std::string tag = text.substr(at, text.find('>', at) - at);
            for (const char* attr : {"x1=\"", "y1=\"", "x2=\"", "y2=\"", "cx=\"", "cy=\"", " r=\""})
                if (size_t a = tag.find(attr); a != std::string::npos) {
                    const size_t v = a + std::string(attr).size();
                    EXPECT_EQ(tag[tag.find('"', v) - 1], '%') << sprite << ": " << tag;
                }
        }
    }
    EXPECT_GE(sprites.size(), 40u);
}

TEST_F(LooksTest, FishPartsSitAroundTheColliderAndTheirTailsBeat) {
    for (const char* name : kFish) {
        engine::GameObject& fish = make(std::string("Player/") + name);
        drive.frame();
        float lo = 0, hi = 0;
        extentOf(fish, lo, hi);
        const auto* capsule = fish.getComponent<engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        // The drawing is centred on the collider and about as long as the fish is.
        EXPECT_NEAR((lo + hi) / 2, 0, 0.15f) << name;
        EXPECT_GT(hi - lo, capsule->size().x) << name;
        EXPECT_LT(hi - lo, capsule->size().x * 1.6f) << name;

        // Over a beat of the swim, the parts on swinging bones turn back and forth.
        auto followers = all<engine::BoneFollower>(fish);
        ASSERT_GE(followers.size(), 3u) << name;
        std::vector<float> lowest(followers.size(), 1e9f), highest(followers.size(), -1e9f);
        for (int frame = 0; frame < 30; ++frame) {
            drive.frame(0.03);
            for (size_t i = 0; i < followers.size(); ++i) {
                float z = followers[i]->transform().localEulerAngles().z;
                if (z > 180) z -= 360;
                lowest[i] = std::min(lowest[i], z);
                highest[i] = std::max(highest[i], z);
            }
        }
        int swinging = 0;
        for (size_t i = 0; i < followers.size(); ++i) {
            EXPECT_TRUE(followers[i]->attached());
            if (highest[i] - lowest[i] > 8) ++swinging;
        }
        EXPECT_GE(swinging, 2) << name;
        engine::GameObject::destroy(&fish);
    }
}

TEST_F(LooksTest, TheFlyingFishSpreadsItsWingsInTheAirAndFoldsThemInTheWater) {
    engine::GameObject& fish = make("Player/Fish_04");
    auto* wings = all<art::FishWings>(fish).front();
    engine::GameObject* wing = nullptr;
    for (engine::SpriteRenderer* s : all<engine::SpriteRenderer>(fish))
        if (s->sprite.find("Wing") != std::string::npos) wing = &s->gameObject();
    ASSERT_NE(wing, nullptr);
    EXPECT_EQ(wings->openness(), 0);
    const float folded = wing->transform().localScale().y;
    wings->advance(true, 0.1f);
    EXPECT_GT(wings->openness(), 0.3f);
    wings->advance(true, 1);
    EXPECT_EQ(wings->openness(), 1);
    EXPECT_FLOAT_EQ(wing->transform().localScale().y, 1);
    EXPECT_LT(folded, 0.5f);
    // Back in the water the fin folds again, a little slower than it opened.
    wings->advance(false, 0.1f);
    EXPECT_GT(wings->openness(), 0.5f);
    wings->advance(false, 1);
    EXPECT_EQ(wings->openness(), 0);
    EXPECT_FLOAT_EQ(wing->transform().localScale().y, folded);
}

TEST_F(LooksTest, BlowFishPuffsUpWhileItLaunchesAndShrinksBackAfter) {
    engine::GameObject& blowfish = make(std::string(content::kFieldObjectFolder) + "Obstacle_BlowFish");
    auto* puff = all<art::BlowFishPuff>(blowfish).front();
    auto* figure = all<engine::SkeletonAnimation>(blowfish).front();
    auto sprites = all<engine::SpriteRenderer>(blowfish);
    ASSERT_EQ(sprites.size(), 2u);
    figure->setAnimation(0, ObstacleBlowFish::kIdle, true);
    drive.frames(5);
    EXPECT_EQ(puff->puff(), 0);
    EXPECT_TRUE(sprites[0]->visible);
    EXPECT_FALSE(sprites[1]->visible);

    figure->setAnimation(0, ObstacleBlowFish::kLaunch, false);
    figure->addAnimation(0, ObstacleBlowFish::kIdle, true);
    drive.seconds(0.4);
    EXPECT_NEAR(puff->puff(), 1, 1e-4f);
    EXPECT_FALSE(sprites[0]->visible);
    EXPECT_TRUE(sprites[1]->visible);
    // Still puffed after the launch animation has handed back to "Idle".
    drive.seconds(0.8);
    EXPECT_EQ(figure->current(0)->name(), ObstacleBlowFish::kIdle);
    EXPECT_NEAR(puff->puff(), 1, 1e-4f);
    drive.seconds(1.5);
    EXPECT_EQ(puff->puff(), 0);
    EXPECT_TRUE(sprites[0]->visible);

    // A pooled blowfish comes back at rest.
    figure->setAnimation(0, ObstacleBlowFish::kLaunch, false);
    drive.seconds(0.3);
    blowfish.setActive(false);
    blowfish.setActive(true);
    EXPECT_EQ(puff->puff(), 0);
}

TEST_F(LooksTest, TheMineBlinksAndTheWavesRollWithoutSeams) {
    engine::GameObject& mine = make(std::string(content::kFieldObjectFolder) + "Obstacle_Mine");
    auto* light = all<engine::ColorPulse>(mine).front();
    std::set<float> alphas;
    for (int i = 0; i < 60; ++i) {
        drive.frame();
        alphas.insert(all<engine::SpriteRenderer>(mine).back()->color.a);
    }
    EXPECT_EQ(alphas.size(), 2u); // on and off, nothing in between
    EXPECT_EQ(light->shape, engine::ColorPulse::Shape::Blink);

    // Two neighbouring fields: their wave bands meet at the same height on the shared edge.
    engine::GameObject& a = make(PlayableFieldRow::getFieldFullPath("Field_Shallows_A"));
    engine::GameObject& b = make(PlayableFieldRow::getFieldFullPath("Field_Reef_A"));
    b.transform().setPosition({content::WorldLayout::kFieldWidth, 0, 0});
    auto* wa = all<art::WaveBand>(a).front();
    auto* wb = all<art::WaveBand>(b).front();
    drive.seconds(0.5);
    const float edge = content::WorldLayout::kFieldWidth / 2;
    EXPECT_NEAR(wa->heightAt(edge), wb->heightAt(edge), 1e-5f);
    const size_t count = wa->mesh()->vertices.size();
    const uint64_t version = wa->mesh()->version;
    const float crest = wa->mesh()->vertices[10].y;
    drive.seconds(0.3);
    EXPECT_EQ(wa->mesh()->vertices.size(), count);
    EXPECT_GT(wa->mesh()->version, version);
    EXPECT_NE(wa->mesh()->vertices[10].y, crest);
    for (const engine::Vec3& v : wa->mesh()->vertices)
        EXPECT_LE(std::fabs(v.y), 1.0f);
}

TEST_F(LooksTest, PoisonTintsTheFishAndGivesItsColoursBack) {
    engine::GameObject& fish = make("Player/Fish_02");
    engine::GameObject& poison = make(std::string(content::kEffectFolder) + ePool::PoisonEffect);
    poison.setActive(false);
    poison.transform().setParent(&fish.transform(), false);
    std::vector<engine::SpriteRenderer*> parts;
    for (engine::SpriteRenderer* s : all<engine::SpriteRenderer>(fish))
        if (!s->gameObject().getComponentInParent<art::PoisonTint>() && s->transform().parent() &&
            s->transform().parent()->gameObject().name() == "Model")
            parts.push_back(s);
    ASSERT_GE(parts.size(), 3u);
    const engine::Color original = parts[0]->color;

    poison.setActive(true);
    drive.frames(3);
    EXPECT_TRUE(all<art::PoisonTint>(fish).front()->tinting());
    for (const engine::SpriteRenderer* s : parts) {
        EXPECT_LT(s->color.r, 0.9f);
        EXPECT_LT(s->color.b, 0.9f);
        EXPECT_FLOAT_EQ(s->color.g, 1);
    }
    poison.setActive(false);
    for (const engine::SpriteRenderer* s : parts)
        EXPECT_EQ(s->color, original);
}

} // namespace tidalo::test

namespace tidalo::test {

TEST(BackdropLookTest, BackdropsFadeAboveTheWaterAndTakeTheirZonesMood) {
    using content::art::BackdropFade;
    EXPECT_EQ(BackdropFade::opacityAt(-6), 1);
    EXPECT_EQ(BackdropFade::opacityAt(BackdropFade::kFullBelow), 1);
    const float mid = BackdropFade::opacityAt((BackdropFade::kFullBelow + BackdropFade::kGoneAbove) / 2);
    EXPECT_NEAR(mid, 0.5f, 1e-5f);
    EXPECT_EQ(BackdropFade::opacityAt(BackdropFade::kGoneAbove + 1), 0);

    // Deeper zones are darker and bluer; none turns the backdrop black.
    const engine::Color shallows = BackdropFade::tintOf("Field_Shallows_A");
    const engine::Color kelp = BackdropFade::tintOf("Field_Kelp_B");
    const engine::Color trench = BackdropFade::tintOf("Field_Trench_A");
    EXPECT_EQ(shallows, engine::Color::white());
    EXPECT_GT(kelp.g, kelp.r);
    EXPECT_GT(trench.b, trench.r);
    EXPECT_LT(trench.r + trench.g + trench.b, kelp.r + kelp.g + kelp.b);
    EXPECT_GT(trench.b, 0.5f);
}

} // namespace tidalo::test
