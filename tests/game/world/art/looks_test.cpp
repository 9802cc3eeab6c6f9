/*
 * Builds the game's fish, field objects, fields, effects and ghosts and checks how they are drawn.
 * The first test walks the listed templates and then reads the SVG behind each sprite it met; the
 * others take a look or two each and follow it through its states. Some behaviours are stepped by
 * the engine through the frame driver, others directly by calling advance with a chosen time,
 * which allows exact checks at a given moment. The last two tests need no templates and so go
 * without the LooksTest fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "content/art/art.h"
#include "content/art/look_behaviours.h"
#include "content/ghost_looks.h"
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
#include "game/flow/camera/motion_settings.h"
#include "game/player/player.h"
#include "game/world/objects/obstacle_object.h"
#include "game/world/pool/e_pool.h"
#include "tests/support/temp_folder.h"

namespace tidalo::test {

namespace {

namespace art = content::art;

// Template names without their folder. Three tests loop over this list, so a fish added here gets
// the art, swimming and ghost checks together.
const char* const kFish[] = {"Fish_01", "Fish_02", "Fish_03", "Fish_04", "Fish_05", "Fish_06"};
// Only names listed here are checked; a new field object or obstacle has to be added by hand.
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

// Registers the templates anew for each test, while the tables live in a singleton and are loaded
// only if an earlier test in the same process has not done it.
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

    // Returns a reference, so a missing template cannot be passed on as null: the path is reported
    // first and then the throw ends the test. The object stays in the scene until the caller or
    // the engine removes it.
    engine::GameObject& make(const std::string& path) {
        const engine::Template* t = engine::Resources::loadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        engine::GameObject* o = t ? engine::Resources::instantiate(*t) : nullptr;
        if (!o) throw std::runtime_error("cannot build " + path);
        return *o;
    }

    // Takes in inactive objects as well, so that parts on an effect that is switched off are found
    // too.
    template <class T> std::vector<T*> all(engine::GameObject& o) {
        std::vector<T*> out;
        o.getComponentsInChildren<T>(out, true);
        return out;
    }

    static std::string read(const std::filesystem::path& p) { return testsupport::readFile(p); }
};

// The extent along x of a fish's drawn parts, in the fish's own frame.
void extentOf(engine::GameObject& fish, float& lo, float& hi) {
    // The bounds start inside out. With no renderer found, hi - lo stays negative, and the
    // caller's length check fails instead of passing on an empty fish.
    lo = 1e9f;
    hi = -1e9f;
    std::vector<engine::SpriteRenderer*> parts;
    fish.getComponentsInChildren<engine::SpriteRenderer>(parts);
    for (const engine::SpriteRenderer* s : parts) {
        const engine::Transform& t = s->transform();
        for (float corner : {0.0f, 1.0f})
            for (float cy : {0.0f, 1.0f}) {
                // Corner offsets count from the pivot: a part 2 wide with its pivot at 0.25
                // reaches from -0.5 to 1.5. All four corners are needed, because a turned part can
                // have its outermost x at any of them.
                const engine::Vec3 local{(corner - s->pivot.x) * s->size.x, (cy - s->pivot.y) * s->size.y, 0};
                // Goes through world space and back into the fish's frame, so the fish's own
                // position and turn drop out.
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
            // A part filled in when it is shown (the hit fish's figure) is hidden until then.
            if (s->sprite.empty() && !s->visible) continue;
            sprites.insert(s->sprite);
            EXPECT_GT(s->size.x, 0) << s->sprite;
            EXPECT_GT(s->size.y, 0) << s->sprite;
        }
        for (const engine::MeshRenderer* m : meshes) {
            ASSERT_TRUE(m->mesh) << path;
            // Indices come in threes, one triangle each, and every vertex has its own colour. An
            // index past the last vertex would make a renderer read beyond the array.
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
        // Matches linearGradient and radialGradient alike, as long as id is the first attribute.
        for (size_t at = text.find("Gradient id"); at != std::string::npos;
             at = text.find("Gradient id", at + 1)) {
            const std::string tag = text.substr(at, text.find('>', at) - at);
            // The blank in front of r keeps it from matching the end of a longer attribute name
            // such as fr.
            for (const char* attr : {"x1=\"", "y1=\"", "x2=\"", "y2=\"", "cx=\"", "cy=\"", " r=\""})
                if (size_t a = tag.find(attr); a != std::string::npos) {
                    // This is the first character of the value. For x1="50%" the next quote
                    // follows the percent sign and the check holds; for x1="0.5" the character
                    // before the quote is 5 and the check fails.
                    const size_t v = a + std::string(attr).size();
                    EXPECT_EQ(tag[tag.find('"', v) - 1], '%') << sprite << ": " << tag;
                }
        }
    }
    // The checks above loop over this set and would all pass on an empty one; the floor makes sure
    // that enough art was met.
    EXPECT_GE(sprites.size(), 40u);
}

TEST_F(LooksTest, FishPartsSitAroundTheColliderAndTheirTailsBeat) {
    for (const char* name : kFish) {
        engine::GameObject& fish = make(std::string("Player/") + name);
        // One frame lets the skeleton pose and the followers place their parts before anything is
        // measured.
        drive.frame();
        float lo = 0, hi = 0;
        extentOf(fish, lo, hi);
        const auto* capsule = fish.getComponent<engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        // The drawing is centred on the collider and about as long as the fish is.
        EXPECT_NEAR((lo + hi) / 2, 0, 0.15f) << name;
        // A collider 2 long asks for a drawing longer than 2 and shorter than 3.2.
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
                // Angles above 180 are brought down to negative ones, so a swing from 350 to 10
                // measures 20 degrees and not 340.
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
    std::vector<engine::GameObject*> fins;
    for (engine::SpriteRenderer* s : all<engine::SpriteRenderer>(fish))
        if (s->sprite.find("Wing") != std::string::npos) fins.push_back(&s->gameObject());
    ASSERT_EQ(fins.size(), 2u) << "both pectoral fins";
    auto angle = [](engine::GameObject* fin) {
        return fin->getComponent<engine::BoneFollower>()->rotationOffset;
    };
    EXPECT_EQ(wings->openness(), 0);
    std::vector<float> folded;
    for (engine::GameObject* fin : fins)
        folded.push_back(angle(fin));
    const float foldedHeight = fins[0]->transform().localScale().y;
    wings->advance(true, 0.1f);
    EXPECT_GT(wings->openness(), 0.3f);
    // More time than the opening needs: openness stops at exactly 1, which the equality check
    // relies on.
    wings->advance(true, 1);
    EXPECT_EQ(wings->openness(), 1);
    // Open, both fins stand full height and turn well away from the body, one up and one down.
    for (size_t i = 0; i < fins.size(); ++i) {
        EXPECT_FLOAT_EQ(fins[i]->transform().localScale().y, 1);
        EXPECT_GT(std::fabs(angle(fins[i]) - folded[i]), 30);
    }
    // Opposite turns give a negative product: 40 and -40 make -1600.
    EXPECT_LT((angle(fins[0]) - folded[0]) * (angle(fins[1]) - folded[1]), 0);
    EXPECT_LT(foldedHeight, 0.5f);
    // Back in the water the fins fold again, a little slower than they opened.
    wings->advance(false, 0.1f);
    // After the same 0.1 s the wings are still more than half open, and the long step that follows
    // ends at the folded pose noted at the start, with no drift.
    EXPECT_GT(wings->openness(), 0.5f);
    wings->advance(false, 1);
    EXPECT_EQ(wings->openness(), 0);
    for (size_t i = 0; i < fins.size(); ++i) {
        EXPECT_FLOAT_EQ(fins[i]->transform().localScale().y, foldedHeight);
        EXPECT_FLOAT_EQ(angle(fins[i]), folded[i]);
    }
}

TEST_F(LooksTest, BlowFishPuffsUpWhileItLaunchesAndShrinksBackAfter) {
    engine::GameObject& blowfish = make(std::string(content::kFieldObjectFolder) + "Obstacle_BlowFish");
    auto* puff = all<art::BlowFishPuff>(blowfish).front();
    auto* figure = all<engine::SkeletonAnimation>(blowfish).front();
    auto sprites = all<engine::SpriteRenderer>(blowfish);
    // The checks below index them: the first sprite is the calm figure, the second the puffed one,
    // and the two trade places in visibility.
    ASSERT_EQ(sprites.size(), 2u);
    figure->setAnimation(0, ObstacleBlowFish::kIdle, true);
    drive.frames(5);
    EXPECT_EQ(puff->puff(), 0);
    EXPECT_TRUE(sprites[0]->visible);
    EXPECT_FALSE(sprites[1]->visible);

    figure->setAnimation(0, ObstacleBlowFish::kLaunch, false);
    // The idle is queued to follow the launch, which plays once. Puffing keeps its own time: full
    // at 0.4 s, still full at 1.2 s although the idle is already running, and gone at 2.7 s.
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
    // Caught during the launch on purpose. Switching the object off and on, as reuse from a pool
    // does, has to clear the puff at once, before another frame runs.
    drive.seconds(0.3);
    blowfish.setActive(false);
    blowfish.setActive(true);
    EXPECT_EQ(puff->puff(), 0);
}

TEST_F(LooksTest, TheMineBlinksAndTheWavesRollWithoutSeams) {
    engine::GameObject& mine = make(std::string(content::kFieldObjectFolder) + "Obstacle_Mine");
    auto* light = all<engine::ColorPulse>(mine).front();
    // A set keeps each distinct value once, so a fading light would leave many entries while a
    // blink leaves two.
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
    // Each field is centred on its own origin, so the second stands one width further on and the
    // two share the edge at half a width. With a width of 20 they would sit at 0 and 20 and meet
    // at 10.
    b.transform().setPosition({content::WorldLayout::kFieldWidth, 0, 0});
    auto* wa = all<art::WaveBand>(a).front();
    auto* wb = all<art::WaveBand>(b).front();
    drive.seconds(0.5);
    const float edge = content::WorldLayout::kFieldWidth / 2;
    EXPECT_NEAR(wa->heightAt(edge), wb->heightAt(edge), 1e-5f);
    // The count must stay and the version must rise: the vertices move but none are added or
    // dropped, and the version is how the change shows.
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
    // Switched off before it is attached, so the tint begins only when the test turns it on.
    poison.setActive(false);
    poison.transform().setParent(&fish.transform(), false);
    std::vector<engine::SpriteRenderer*> parts;
    // Takes the drawn parts directly under Model and leaves out those of the poison effect, which
    // by now hangs below the fish.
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
        // The tint takes from red and blue and leaves green whole, which turns the parts greenish.
        EXPECT_LT(s->color.r, 0.9f);
        EXPECT_LT(s->color.b, 0.9f);
        EXPECT_FLOAT_EQ(s->color.g, 1);
    }
    // No frame runs between this and the check: switching the effect off must itself give the
    // colours back.
    poison.setActive(false);
    for (const engine::SpriteRenderer* s : parts)
        EXPECT_EQ(s->color, original);
}

TEST_F(LooksTest, TheHitFishStaysInViewShakingInAPuffOfItsHazardsColourThenFades) {
    using art::DeathMoment;
    // Every hazard has its own puff, poison its sickly green, anything else a soft coral.
    const char* const causes[] = {"Obstacle_BlowFish",
                                  "Obstacle_PoisonProjectile",
                                  "Obstacle_Marlin",
                                  "Obstacle_Crow",
                                  "Obstacle_Mine",
                                  "Obstacle_Guard",
                                  "Obstacle_SeaUrchin",
                                  "Poison:Obstacle_Crow",
                                  "Unknown"};
    // Held as tuples because a set needs an ordering. Two causes with the same red, green and blue
    // would fall together and bring the count below nine.
    std::set<std::tuple<float, float, float>> hues;
    for (const char* cause : causes) {
        const engine::Color c = DeathMoment::hazardColor(cause);
        hues.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(hues.size(), std::size(causes));
    const engine::Color blowfish = DeathMoment::hazardColor("Obstacle_BlowFish");
    EXPECT_GT(blowfish.r, 0.9f);
    EXPECT_GT(blowfish.g, 0.7f);
    EXPECT_LT(blowfish.b, 0.4f);
    // The poison prefix wins over the hazard named after it; the crow alone has another colour.
    const engine::Color poison = DeathMoment::hazardColor("Poison:Obstacle_Crow");
    EXPECT_GT(poison.g, poison.r);
    EXPECT_GT(poison.g, poison.b);
    EXPECT_EQ(DeathMoment::hazardColor("Unknown"), DeathMoment::hazardColor(""));

    engine::GameObject& fish = make("Player/Fish_04");
    fish.transform().setPosition({3, -2, 0});
    std::vector<engine::SpriteRenderer*> parts;
    for (engine::SpriteRenderer* s : all<engine::SpriteRenderer>(fish))
        if (s->sortingOrder >= art::Order::kFish && s->sortingOrder < art::Order::kAura) parts.push_back(s);
    ASSERT_GE(parts.size(), 3u);
    // True marks a death by poison, which is why the puff is expected in the poison colour below.
    fish.getComponent<Player>()->noteDeath(true);

    engine::GameObject& effect = make(std::string(content::kEffectFolder) + ePool::DeathEffect);
    effect.transform().setPosition({3, -2, 0});
    DeathMoment* moment = all<DeathMoment>(effect).front();
    // The effect must carry on from what it takes over here, because the fish itself is switched
    // off in the next line.
    moment->capture(*fish.getComponent<Player>());
    fish.setActive(false); // the game puts the fish away at once
    moment->advance(0.02f);
    EXPECT_EQ(moment->puffColor(), poison);

    // The figure is the fish's parts, where they were.
    std::vector<engine::SpriteRenderer*> figure;
    for (engine::SpriteRenderer* s : all<engine::SpriteRenderer>(effect))
        if (s->gameObject().name() == "FigurePart" && s->visible) figure.push_back(s);
    ASSERT_EQ(figure.size(), parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(figure[i]->sprite, parts[i]->sprite);
        EXPECT_EQ(figure[i]->size, parts[i]->size);
        const engine::Vec3 d = figure[i]->transform().position() - parts[i]->transform().position();
        EXPECT_LT(d.length(), 0.1f) << parts[i]->sprite; // only the shake moves it
    }
    EXPECT_EQ(moment->figureAlpha(), 1);
    EXPECT_GT(moment->shakeOffset().length(), 0);

    // The beat: still whole, no longer shaking; then gone into the puff, which thins away after.
    moment->advance(DeathMoment::kHold - 0.05f);
    // With the 0.02 s from before, this is 0.03 s short of the end of the hold.
    EXPECT_EQ(moment->figureAlpha(), 1);
    EXPECT_EQ(moment->shakeOffset().length(), 0);
    EXPECT_TRUE(figure[0]->visible);
    moment->advance(DeathMoment::kFade + 0.05f);
    // Now 0.02 s past the end of the fade: 0.02 + kHold - 0.05 + kFade + 0.05.
    EXPECT_EQ(moment->figureAlpha(), 0);
    for (const engine::SpriteRenderer* s : figure)
        EXPECT_FALSE(s->visible);
    moment->advance(DeathMoment::kPuffLife);
    for (const engine::SpriteRenderer* s : all<engine::SpriteRenderer>(effect))
        EXPECT_FALSE(s->visible) << s->gameObject().name();

    // With reduce motion the figure holds still.
    MotionSettings::setReduced(true);
    // Called by hand to start the moment over, as a pooled effect would when it is shown again.
    moment->onEnable();
    moment->capture(*fish.getComponent<Player>());
    moment->advance(0.05f);
    EXPECT_EQ(moment->shakeOffset().length(), 0);
    EXPECT_EQ(moment->figureAlpha(), 1);
    // The setting is static and would otherwise carry over into later tests.
    MotionSettings::setReduced(false);
}

TEST_F(LooksTest, TheGhostWearsItsOwnTintWithARimBehindEveryPart) {
    for (const char* fish : kFish) {
        engine::GameObject& ghost = content::makeGhostLook(fish);
        std::vector<engine::SpriteRenderer*> parts, rims;
        for (engine::SpriteRenderer* s : all<engine::SpriteRenderer>(ghost))
            (s->gameObject().name() == "GhostRim" ? rims : parts).push_back(s);
        ASSERT_FALSE(parts.empty()) << fish;
        ASSERT_EQ(rims.size(), parts.size()) << fish;
        int frontmostRim = -1000;
        for (const engine::SpriteRenderer* r : rims)
            frontmostRim = std::max(frontmostRim, r->sortingOrder);
        for (const engine::SpriteRenderer* p : parts) {
            EXPECT_EQ(p->color, content::kGhostTint) << fish;
            EXPECT_LT(p->sortingOrder, art::Order::kFish) << "behind the player's fish";
            // Compared with the frontmost rim of the whole ghost, not just the part's own:
            // otherwise the rim of one part could draw over its neighbour.
            EXPECT_GT(p->sortingOrder, frontmostRim) << "every rim behind every part";
            // Its rim: the same art, larger all round, centred on the part.
            const engine::SpriteRenderer* rim =
                p->transform().childCount() > 0
                    ? p->transform().child(0)->gameObject().getComponent<engine::SpriteRenderer>()
                    : nullptr;
            ASSERT_NE(rim, nullptr) << p->sprite;
            EXPECT_EQ(rim->sprite, p->sprite);
            EXPECT_EQ(rim->color, content::kGhostRimTint);
            // The rim stands out on both sides, hence twice the width: at a rim width of 0.1, a
            // part 1 wide has a rim 1.2 wide.
            EXPECT_NEAR(rim->size.x - p->size.x, 2 * content::kGhostRimWidth, 1e-5f);
            EXPECT_NEAR(rim->size.y - p->size.y, 2 * content::kGhostRimWidth, 1e-5f);
            // A pivot off the middle shifts the centre: with the pivot at 0.25 and a size of 2 it
            // lies 0.5 from the part's origin.
            const engine::Vec3 centre = p->transform().transformPoint(
                {(0.5f - p->pivot.x) * p->size.x, (0.5f - p->pivot.y) * p->size.y, 0});
            const engine::Vec3 d = rim->transform().position() - centre;
            EXPECT_LT(std::hypot(d.x, d.y), 1e-4f) << p->sprite;
        }
        // Not the pale blue of the backdrop's schools: a lilac ghost with a darker violet rim.
        EXPECT_GT(content::kGhostTint.r, 0.85f);
        EXPECT_GT(content::kGhostTint.b, content::kGhostTint.g);
        EXPECT_LT(content::kGhostTint.a, 1);
        EXPECT_LT(content::kGhostRimTint.r + content::kGhostRimTint.g + content::kGhostRimTint.b, 1.5f);
        engine::GameObject::destroy(&ghost);
    }
}

TEST(WaterCueTest, TheMarkerShowsWhileTheWaterIsBelowTheViewAndTheFishIsInTheAir) {
    using content::art::WaterCue;
    // Both heights are in world units. The marker needs two things at once, so the table varies
    // the view with the fish in the air, and the air flag with the view held at -6 and at 3.
    struct Case {
        float viewBottom, waterline;
        bool inAir, wanted;
    };
    const Case cases[] = {
        {-6, 0, false, false},                     // swimming: the surface is in view
        {-6, 0, true, false},                      // a low leap: still in view
        {WaterCue::kSlack - 0.01f, 0, true, true}, // the surface slips out at the bottom edge
        {3, 0, true, true},                        // high above it
        {3, 0, false, false},                      // no fish in the air: nothing to point at
        {-1, -1.5f, true, true},                   // another water line
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaterCue::wanted(c.viewBottom, c.waterline, c.inAir), c.wanted)
            << c.viewBottom << " " << c.waterline << " " << c.inAir;

    engine::Engine engine;
    engine::GameObject& cue = engine::GameObject::create("WaterCue");
    engine::GameObject& marker = engine::GameObject::create("Marker", &cue.transform());
    auto& sprite = marker.addComponent<engine::SpriteRenderer>();
    // The sprite's own alpha is kept and scaled by the opacity: fully shown it reads 0.9 again,
    // not 1.
    sprite.color = {1, 1, 1, 0.9f};
    auto& behaviour = cue.addComponent<WaterCue>();
    behaviour.setParts(&sprite, 0);
    EXPECT_FALSE(sprite.visible);
    // Up in a leap: it fades in at the bottom edge, under the fish.
    for (int i = 0; i < 30; ++i)
        behaviour.advance(4, 7.5f, true, 1.0f / 60);
    EXPECT_EQ(behaviour.opacity(), 1);
    EXPECT_TRUE(sprite.visible);
    EXPECT_NEAR(sprite.color.a, 0.9f, 1e-5f);
    // The marker takes its x from the fish and its y from the view's lower edge: 4 plus the
    // margin, with 0.11 of play.
    EXPECT_FLOAT_EQ(cue.transform().position().x, 7.5f);
    EXPECT_NEAR(cue.transform().position().y, 4 + WaterCue::kMargin, 0.11f);
    // Coming down, the surface comes back into sight and the marker goes.
    for (int i = 0; i < 30; ++i)
        behaviour.advance(-3, 7.5f, true, 1.0f / 60);
    EXPECT_EQ(behaviour.opacity(), 0);
    EXPECT_FALSE(sprite.visible);
}

} // namespace tidalo::test

namespace tidalo::test {

TEST(BackdropLookTest, BackdropsFadeAboveTheWaterAndTakeTheirZonesMood) {
    using content::art::BackdropFade;
    // Opacity is a function of height: whole up to kFullBelow, gone above kGoneAbove, and one half
    // at the midpoint between them.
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
    // The channel sums stand in for brightness, and the last check keeps the trench's blue above
    // one half.
    EXPECT_LT(trench.r + trench.g + trench.b, kelp.r + kelp.g + kelp.b);
    EXPECT_GT(trench.b, 0.5f);
}

} // namespace tidalo::test
