/*
 * Simulates an ad network inside the game and draws its ads. HouseAd's load and show turn requests
 * into timed jobs in a shared core; MobileAds::frame advances the ad on screen and then pumps the
 * jobs, which call the AdEvents callbacks. An ad goes from Idle through Loading and Loaded to
 * Showing and Shown, and a spent one starts again through renew. The core holds the configuration,
 * the random source, the job queue and the one presentation; ads refer to it weakly, so they can
 * outlive the service. buildScreen reads the same state to append the picture to the screen mesh.
 */
#include "engine/services/mobile_ads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render/screen_mesh.h"
#include "engine/ui/font_engine.h"

namespace engine {

namespace {
constexpr const char* kAdapterClassName = "HouseAdsMediationAdapter";

// Guards the three globals below. It is a plain std::mutex, so code that holds it must not call
// defaultConfig, setLabels, install or MobileAdsSdk::current.
std::mutex g_defaultMutex;
MobileAdsConfig g_defaultConfig;
HouseAdLabels g_labels;
std::shared_ptr<MobileAdsSdk> g_installed;

// Brings a configuration into the ranges the draws rely on: the distributions need a lower bound
// that is not above the upper one. A minimum delay of 3 with a maximum of 1 gives 3 and 3.
MobileAdsConfig sanitized(MobileAdsConfig c) {
    // Tested before the clamp because std::clamp would hand a NaN back unchanged. Infinities of
    // either sign become 1 as well.
    if (!std::isfinite(c.fillRate)) c.fillRate = 1;
    c.fillRate = std::clamp(c.fillRate, 0.0, 1.0);
    c.minLoadDelay = std::max(0.0, c.minLoadDelay);
    // Needs the minimum already corrected: -2 and -1 first give a minimum of 0, then a maximum of
    // 0.
    c.maxLoadDelay = std::max(c.minLoadDelay, c.maxLoadDelay);
    c.initDelay = std::max(0.0, c.initDelay);
    c.interstitialSeconds = std::max(0.0, c.interstitialSeconds);
    c.rewardedSeconds = std::max(0.0, c.rewardedSeconds);
    c.maxValueMicros = std::max(c.minValueMicros, c.maxValueMicros);
    return c;
}

// 0xAABBGGRR from 0..255 channels.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // The channels are not masked, so a value above 255 would spill into the next one. rgba(250,
    // 190, 70, 255) gives 0xFF46BEFA.
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The corners must follow the outline in order, since the quad is cut along the diagonal from `a`
// to `c`. A dented shape works only when that diagonal lies inside it.
void addQuad(ScreenMesh& mesh, Vec2 a, Vec2 b, Vec2 c, Vec2 d, uint32_t colour) {
    // Plain colour can join the last batch only if that has no image, sprite, clip or additive
    // blending; otherwise a new batch starts at the current end of the indices. Appending at the
    // end keeps each batch's index range contiguous.
    if (mesh.batches.empty() || mesh.batches.back().image || mesh.batches.back().sprite ||
        mesh.batches.back().clip || mesh.batches.back().additive) {
        ScreenBatch batch;
        batch.firstIndex = static_cast<uint32_t>(mesh.indices.size());
        mesh.batches.push_back(batch);
    }
    // Taken before the vertices are pushed, so that the indices 0 to 3 below refer to this quad's
    // own corners.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (Vec2 p : {a, b, c, d})
        mesh.vertices.push_back({p.x, p.y, 0.5f, 0.5f, colour});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(base + i);
    mesh.batches.back().indexCount += 6;
}

void addRect(ScreenMesh& mesh, const Rect& r, uint32_t colour) {
    addQuad(mesh, {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height},
            colour);
}

// `text` laid out in `r` (screen pixels) with the glyph atlas of the interface layer.
void addText(ScreenMesh& mesh, std::string_view text, std::string_view font, const Rect& r, int size,
             TextAnchor anchor, uint32_t colour) {
    // Without a font no words are drawn, not even the countdown's digits; the shapes of the ad do
    // not depend on it.
    if (text.empty() || font.empty()) return;
    static TextLayout layout; // main thread only; keeps its capacity from frame to frame
    TextSettings s;
    s.text = text;
    s.font = font;
    s.fontSize = size;
    s.alignment = anchor;
    s.richText = false;
    s.wrap = false;
    s.bestFit = true;
    // Text may shrink to half its size but not below 8: size 38 allows 19 to 38, size 10 allows 8
    // to 10. Callers should pass at least 8, or the minimum would exceed the maximum.
    s.minSize = std::max(8, size / 2);
    s.maxSize = size;
    s.width = r.width;
    s.height = r.height;
    FontEngine::current().layout(s, layout);
    for (const LaidGlyph& g : layout.glyphs) {
        // Glyphs may lie on different atlas pages. Neighbours on the same page share a batch, and
        // a change of page opens another.
        if (mesh.batches.empty() || mesh.batches.back().image != g.page || mesh.batches.back().sprite ||
            mesh.batches.back().clip || mesh.batches.back().additive) {
            ScreenBatch batch;
            batch.image = g.page;
            batch.firstIndex = static_cast<uint32_t>(mesh.indices.size());
            mesh.batches.push_back(batch);
        }
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        // Glyph positions are relative to the text's rectangle, so its corner is added to reach
        // screen pixels.
        const float x0 = r.x + g.x0, y0 = r.y + g.y0, x1 = r.x + g.x1, y1 = r.y + g.y1;
        mesh.vertices.push_back({x0, y0, g.u0, g.v0, colour});
        mesh.vertices.push_back({x1, y0, g.u1, g.v0, colour});
        mesh.vertices.push_back({x1, y1, g.u1, g.v1, colour});
        mesh.vertices.push_back({x0, y1, g.u0, g.v1, colour});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            mesh.indices.push_back(base + i);
        mesh.batches.back().indexCount += 6;
    }
}

// A bar of `thickness` from `from` to `to`.
void addBar(ScreenMesh& mesh, Vec2 from, Vec2 to, float thickness, uint32_t colour) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Both ends in one place give no direction, and the division below would be by zero.
    if (len <= 0) return;
    // The offset is perpendicular to the bar and half its thickness long. From (0, 0) to (10, 0)
    // with thickness 2 it is (0, 1), which puts the long edges at y = 1 and y = -1.
    const float nx = -dy / len * thickness * 0.5f, ny = dx / len * thickness * 0.5f;
    addQuad(mesh, {from.x + nx, from.y + ny}, {from.x - nx, from.y - ny}, {to.x - nx, to.y - ny},
            {to.x + nx, to.y + ny}, colour);
}
} // namespace

const char* toString(AdPrecision precision) {
    switch (precision) {
    case AdPrecision::Unknown:
        return "Unknown";
    case AdPrecision::Estimated:
        return "Estimated";
    case AdPrecision::PublisherProvided:
        return "PublisherProvided";
    case AdPrecision::Precise:
        return "Precise";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

// ---------------------------------------------------------------- events (the worker:
// mobile_ads_worker*.cpp)

namespace detail {

// Queues `run` for `delay` seconds after the core's current time; a negative delay counts as 0.
// The mutex covers the clock, the sequence counter and the queue together.
void MobileAdsCore::post(double delay, Task run) {
    std::lock_guard lock(mutex);
    Job job{now + std::max(0.0, delay), nextSeq++, std::move(run)};
    // Jobs stay sorted by due time, then by sequence number. Jobs due at the same moment therefore
    // keep the order they were posted in, which show relies on to put `opening` ahead of `paid`.
    auto at = std::upper_bound(jobs.begin(), jobs.end(), job, [](const Job& a, const Job& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    jobs.insert(at, std::move(job));
}

// Requires lo <= hi, which sanitized ensures for the load delays.
double MobileAdsCore::delayDraw(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
}

bool MobileAdsCore::fillDraw() {
    // The draw lies in [0, 1), so a rate of 0 fills no request and a rate of 1 fills each one. At
    // 0.25 a draw of 0.2 fills and a draw of 0.25 does not.
    return std::uniform_real_distribution<double>(0, 1)(random) < config.fillRate;
}

int64_t MobileAdsCore::valueDraw() {
    // Both bounds can be drawn, so equal bounds give a fixed value.
    return std::uniform_int_distribution<int64_t>(config.minValueMicros, config.maxValueMicros)(random);
}

} // namespace detail

// ---------------------------------------------------------------- ad

HouseAd::HouseAd(std::weak_ptr<detail::MobileAdsCore> core, AdFormat format, std::string_view unitId)
    : m_core(std::move(core)), m_format(format), m_unitId(unitId) {}

// Makes a spent ad usable again under a new format and unit id. Old callbacks are dropped and the
// destroyed mark is cleared, or the next owner would receive no events. It is meant for an ad that
// nobody else holds, as createHouseAd checks.
void HouseAd::renew(AdFormat format, std::string_view unitId) {
    std::lock_guard lock(m_eventMutex);
    m_format = format;
    m_unitId.assign(unitId);
    m_state.store(State::Idle);
    m_events = {};
    m_destroyed = false;
}

void HouseAd::setEvents(AdEvents events) {
    std::lock_guard lock(m_eventMutex);
    m_events = std::move(events);
}

// The mutex stays held while the callback runs. A destroy on another thread thus waits for it to
// finish, and no callback starts after destroy has returned.
template <class F> void HouseAd::fire(F&& f) {
    std::lock_guard lock(m_eventMutex);
    if (!m_destroyed) f(m_events);
}

// Silences the ad and releases whatever its callbacks captured. The state and the presentation are
// left alone, so an ad on screen stays there until it is closed, and jobs already queued still run
// without reaching a callback.
void HouseAd::destroy() {
    std::lock_guard lock(m_eventMutex);
    m_destroyed = true;
    m_events = {};
}

std::string HouseAd::adapterClassName() const {
    return kAdapterClassName;
}

void HouseAd::load() {
    auto core = m_core.lock();
    // The service is gone: the request ends here without an event.
    if (!core) return;
    State expected = State::Idle;
    // Only an idle ad can start loading. The atomic exchange lets one of several calls through;
    // the others, and calls on a loaded, showing or shown ad, return without an event.
    if (!m_state.compare_exchange_strong(expected, State::Loading)) return;
    core->loadsRequested++;
    // Delay and fill are drawn at the request, not at delivery, so with a given seed the results
    // follow the order of the load calls. Swapping the two draws would change that sequence.
    const double delay = core->delayDraw(core->config.minLoadDelay, core->config.maxLoadDelay);
    const bool filled = core->fillDraw();
    // The job keeps the ad alive until its answer has been delivered.
    core->post(delay, [self = shared_from_this(), filled] {
        if (filled) {
            // The state changes before the callback runs, so that a `loaded` handler already finds
            // the ad ready to show.
            self->m_state.store(State::Loaded);
            self->fire([](AdEvents& e) {
                if (e.loaded) e.loaded(kAdapterClassName);
            });
        } else {
            // Back to Idle, so that the ad can be loaded again after a failure.
            self->m_state.store(State::Idle);
            self->fire([](AdEvents& e) {
                if (e.failedToLoad) e.failedToLoad("No fill.");
            });
        }
    });
}

// Puts a loaded ad on screen and returns true, or returns false and reports the reason through
// failedToShow in a queued job. If the core is gone it returns false with no event.
bool HouseAd::show() {
    auto core = m_core.lock();
    if (!core) return false;
    auto fail = [&](const char* why) {
        // `why` is kept as a bare pointer until the job runs, so only string literals may be
        // passed.
        core->post(0, [self = shared_from_this(), why] {
            self->fire([why](AdEvents& e) {
                if (e.failedToShow) e.failedToShow(why);
            });
        });
        return false;
    };
    if (m_state.load() != State::Loaded) return fail("The ad is not ready to be shown.");
    // The core has room for one presentation. The refused ad stays Loaded and can be shown later.
    if (core->presentation) return fail("Another ad is already on screen.");
    m_state.store(State::Showing);
    AdPresentation& p = core->presentation.emplace();
    p.format = m_format;
    p.unitId = m_unitId;
    p.duration =
        m_format == AdFormat::Rewarded ? core->config.rewardedSeconds : core->config.interstitialSeconds;
    // A rewarded ad can be closed from the start, at the cost of the reward if its time is not up.
    // An interstitial must run its duration first, unless that is 0.
    p.closable = m_format == AdFormat::Rewarded || p.duration <= 0;
    // Keeps the ad alive while it is on screen, even if its unit lets go of it.
    core->showing = shared_from_this();
    core->adsShown++;
    core->post(0, [self = shared_from_this()] {
        self->fire([](AdEvents& e) {
            if (e.opening) e.opening();
        });
    });
    if (m_format == AdFormat::Rewarded) {
        const int64_t micros = core->valueDraw();
        core->post(0, [self = shared_from_this(), micros] {
            auto owner = self->m_core.lock();
            // The currency is read from the configuration at delivery, so the core has to be there
            // still; the amount was drawn when the ad was shown.
            if (!owner) return;
            const AdValue value{micros, owner->config.currencyCode, AdPrecision::Estimated};
            self->fire([&](AdEvents& e) {
                if (e.paid) e.paid(value, kAdapterClassName);
            });
        });
    }
    return true;
}

// ---------------------------------------------------------------- service

MobileAds::MobileAds() : m_core(std::make_shared<detail::MobileAdsCore>()) {
    configure(defaultConfig());
    // Without an engine no hooks are added, and the owner has to call frame itself.
    if (!Engine::exists()) return;
    Engine& engine = Engine::current();
    std::weak_ptr<detail::MobileAdsCore> weak = m_core;
    // Hooks outlive the service inside the engine; they find it gone and do nothing.
    engine.addFrameHook([this, weak, &engine] {
        // `this` may be used only after this test, because the hook can run when the service no
        // longer exists.
        if (weak.expired()) return;
        frame(engine.time().unscaledDeltaTime());
    });
    engine.service<ScreenLayer>().builders.push_back([this, weak](ScreenMesh& mesh) {
        if (weak.expired()) return;
        buildScreen(mesh);
    });
}

MobileAds::~MobileAds() {
    m_core->stop();
    // Ads still held by units hold only weak references; the core goes with the last of them.
}

MobileAds& MobileAds::current() {
    // Needs a running engine, unlike a MobileAds built directly.
    return Engine::current().service<MobileAds>();
}

void MobileAds::setDefaultConfig(const MobileAdsConfig& config) {
    std::lock_guard lock(g_defaultMutex);
    // Affects services created afterwards; an existing one keeps its configuration until configure
    // is called.
    g_defaultConfig = sanitized(config);
}

MobileAdsConfig MobileAds::defaultConfig() {
    std::lock_guard lock(g_defaultMutex);
    return g_defaultConfig;
}

void MobileAds::configure(const MobileAdsConfig& config) {
    m_core->config = sanitized(config);
    // Seeding again restarts the random sequence, so the same configuration followed by the same
    // requests gives the same delays, fills and values.
    m_core->random.seed(m_core->config.seed);
}

MobileAdsConfig MobileAds::config() const {
    return m_core->config;
}

// Leaves the random sequence where it is, unlike configure. The value passes through sanitized:
// 1.5 becomes 1 and -0.5 becomes 0.
void MobileAds::setFillRate(double fillRate) {
    m_core->config.fillRate = fillRate;
    m_core->config = sanitized(m_core->config);
}

void MobileAds::initialize(InitCallback done) {
    // Set at the call, not when `done` runs, so it tells that initialization was asked for rather
    // than finished.
    m_core->initializeCalled = true;
    std::vector<AdapterStatus> states;
    const bool ready = m_core->config.adapterReady;
    // An adapter that is not ready is reported in the status list; `done` is still called. The
    // list is fixed now, so a later change of configuration does not alter it.
    states.push_back({kAdapterClassName, ready, ready ? "Ready" : "Timeout: the adapter did not answer."});
    m_core->post(m_core->config.initDelay, [done = std::move(done), states] {
        if (done) done(states);
    });
}

bool MobileAds::initializeCalled() const {
    return m_core->initializeCalled;
}

void MobileAds::setAppPauseOnBackground(bool pause) {
    m_core->pauseOnBackground = pause;
}

bool MobileAds::appPauseOnBackground() const {
    return m_core->pauseOnBackground;
}

std::shared_ptr<FullScreenAd> MobileAds::createAd(AdFormat format, std::string_view unitId) {
    return createHouseAd(format, unitId);
}

std::shared_ptr<HouseAd> MobileAds::createHouseAd(AdFormat format, std::string_view unitId) {
    // An ad only this list holds is spent: no unit has it and no pending event refers to it (the
    // worker runs only while the main thread pumps it, so nothing changes that meanwhile).
    for (const std::shared_ptr<HouseAd>& ad : m_core->ads)
        if (ad.use_count() == 1) {
            // The list keeps its reference, so the same object is handed out again and the list
            // grows only when all its ads are in use.
            ad->renew(format, unitId);
            return ad;
        }
    auto ad = std::make_shared<HouseAd>(m_core, format, unitId);
    m_core->ads.push_back(ad);
    return ad;
}

MobileAdsSdk& MobileAdsSdk::current() {
    {
        // The lock ends with this block. The MobileAds constructor takes the same mutex through
        // defaultConfig, so holding it across the call below could lock the thread against itself.
        std::lock_guard lock(g_defaultMutex);
        if (g_installed) return *g_installed;
    }
    return MobileAds::current();
}

bool MobileAdsSdk::reachable() {
    return Platform::internetReachable() || !current().needsNetwork();
}

bool MobileAds::needsNetwork() const {
    return m_core->config.needsNetwork;
}

void MobileAds::setLabels(HouseAdLabels labels) {
    std::lock_guard lock(g_defaultMutex);
    g_labels = std::move(labels);
}

void MobileAdsSdk::install(std::shared_ptr<MobileAdsSdk> sdk) {
    std::lock_guard lock(g_defaultMutex);
    g_installed = std::move(sdk);
}

std::shared_ptr<BannerView> MobileAds::createBanner(std::string unitId) {
    auto banner = std::make_shared<BannerView>(std::move(unitId));
    auto& list = m_core->banners;
    // The list holds weak references: whoever owns a banner decides how long it lives. Entries of
    // banners already gone are cleared here, so the list does not grow with each new one.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(banner);
    return banner;
}

// The pointer leads into the core and is good only until the ad is closed; null when nothing is
// showing.
const AdPresentation* MobileAds::presentation() const {
    return m_core->presentation ? &*m_core->presentation : nullptr;
}

bool MobileAds::isShowing() const {
    return m_core->presentation.has_value();
}

int MobileAds::loadsRequested() const {
    return m_core->loadsRequested;
}

int MobileAds::adsShown() const {
    return m_core->adsShown;
}

// Returns true if an ad was taken off the screen, false if there was none or it cannot be closed
// yet.
bool MobileAds::closeShowingAd() {
    auto& core = *m_core;
    if (!core.presentation || !core.presentation->closable) return false;
    // The screen is freed before `closed` is queued, so a handler of that event can show the next
    // ad at once.
    core.presentation.reset();
    std::shared_ptr<HouseAd> ad = std::move(core.showing);
    if (!ad) return true;
    // A shown ad cannot load again until renew puts it back to Idle.
    ad->m_state.store(HouseAd::State::Shown);
    core.post(0, [ad] {
        ad->fire([](AdEvents& e) {
            if (e.closed) e.closed();
        });
    });
    return true;
}

// Works out the ad's rectangles from the screen size, with y growing upwards. Both frame and
// buildScreen use it, so the area that reacts to a press matches the button drawn. On a 1000 by
// 2000 screen the panel is 860 by 1240 at (70, 380).
AdLayout MobileAds::layout() const {
    AdLayout l;
    const float w = static_cast<float>(Camera::screenWidth());
    const float h = static_cast<float>(Camera::screenHeight());
    l.screen = {0, 0, w, h};
    const float pw = w * 0.86f, ph = h * 0.62f;
    l.panel = {(w - pw) * 0.5f, (h - ph) * 0.5f, pw, ph};
    const float margin = pw * 0.06f;
    const float barH = std::max(8.0f, ph * 0.018f);
    l.barTrack = {l.panel.x + margin, l.panel.y + margin, pw - 2 * margin, barH};
    l.barFill = l.barTrack;
    // The fill is the share of time left: 2 of 5 seconds gone leaves 0.6 of the track. A duration
    // of 0 skips the division and leaves the bar empty.
    if (const auto& p = m_core->presentation; p && p->duration > 0)
        l.barFill.width =
            static_cast<float>(l.barTrack.width * std::clamp(1.0 - p->elapsed / p->duration, 0.0, 1.0));
    else
        l.barFill.width = 0;
    // At least 48 pixels, so that the button stays large enough to hit on a small screen.
    const float button = std::max(48.0f, pw * 0.11f);
    l.closeButton = {l.panel.x + pw - button - margin * 0.5f, l.panel.y + ph - button - margin * 0.5f, button,
                     button};
    return l;
}

// Advances the showing ad by real time, handles a press on the close button and then runs the due
// jobs. While paused it returns at once, so neither the countdown nor queued events move.
void MobileAds::frame(double realDt) {
    auto& core = *m_core;
    // Asked to, the SDK stands still while the application is in the background.
    if (core.pauseOnBackground && Engine::exists() && Engine::current().applicationPaused()) return;
    if (core.presentation) {
        AdPresentation& p = *core.presentation;
        p.elapsed += std::max(0.0, realDt);
        if (p.elapsed >= p.duration) {
            p.closable = true;
            // The time stays up in every later frame, so rewardEarned limits the reward to one. It
            // is queued before the press below is looked at; if the ad closes in this same frame,
            // `earnedReward` still comes before `closed`.
            if (p.format == AdFormat::Rewarded && !p.rewardEarned && core.showing) {
                p.rewardEarned = true;
                core.post(0, [ad = core.showing, amount = core.config.rewardAmount] {
                    auto owner = ad->m_core.lock();
                    if (!owner) return;
                    const AdReward reward{amount, owner->config.rewardType};
                    ad->fire([&](AdEvents& e) {
                        if (e.earnedReward) e.earnedReward(reward);
                    });
                });
            }
        }
        if (Engine::exists()) {
            const Input& input = Engine::current().input();
            // Closing destroys the presentation that `p` refers to, so `p` must not be used after
            // this.
            if (input.getMouseButtonDown(0) && layout().closeButton.contains(input.mousePosition()))
                closeShowingAd();
        }
    }
    double now = 0;
    if (Engine::exists())
        now = Engine::current().time().unscaledTime();
    else {
        // The lock covers only the reading of the clock and ends before pump. Without an engine
        // the core's own time is carried forward; a negative step counts as 0.
        std::lock_guard lock(core.mutex);
        now = core.now + std::max(0.0, realDt);
    }
    core.pump(now);
}

// Appends the banners and then the full-screen ad. Later shapes lie over earlier ones, so the
// order of the calls is the stacking order: backdrop, panel, decoration, bar, button, words.
void MobileAds::buildScreen(ScreenMesh& mesh) const {
    const auto& core = *m_core;
    for (const auto& weak : core.banners) {
        auto banner = weak.lock();
        if (!banner || !banner->isVisible()) continue;
        const float w = static_cast<float>(Camera::screenWidth());
        // A strip along the bottom edge, across the full width. Banners come first, so the
        // backdrop of a full-screen ad covers them.
        addRect(mesh, {0, 0, w, BannerView::kHeight}, rgba(22, 60, 96, 255));
        addRect(mesh, {w * 0.03f, BannerView::kHeight * 0.3f, w * 0.25f, BannerView::kHeight * 0.4f},
                rgba(96, 200, 220, 255));
    }
    if (!core.presentation) return;
    const AdPresentation& p = *core.presentation;
    const AdLayout l = layout();
    const bool rewarded = p.format == AdFormat::Rewarded;
    // Backdrop over the game, then the house panel with a lighter header band.
    addRect(mesh, l.screen, rgba(4, 12, 24, 235));
    addRect(mesh, l.panel, rewarded ? rgba(18, 74, 110, 255) : rgba(22, 60, 96, 255));
    Rect band = l.panel;
    band.height = l.panel.height * 0.36f;
    // With y growing upwards this puts the band in the top 36 percent of the panel.
    band.y = l.panel.y + l.panel.height - band.height;
    addRect(mesh, band, rewarded ? rgba(250, 190, 70, 255) : rgba(96, 200, 220, 255));
    // A stylised fish in the band: body and tail.
    const float cx = band.x + band.width * 0.42f, cy = band.y + band.height * 0.45f;
    const float fw = band.width * 0.26f, fh = band.height * 0.34f;
    addQuad(mesh, {cx - fw * 0.5f, cy}, {cx, cy - fh * 0.5f}, {cx + fw * 0.5f, cy}, {cx, cy + fh * 0.5f},
            rgba(255, 120, 80, 255));
    // The tail is dented at its third corner. The cut from the first to the third corner runs
    // through the inside, so both triangles stay within the shape.
    addQuad(mesh, {cx - fw * 0.5f, cy}, {cx - fw * 0.85f, cy - fh * 0.4f}, {cx - fw * 0.75f, cy},
            {cx - fw * 0.85f, cy + fh * 0.4f}, rgba(255, 120, 80, 255));
    addRect(mesh, {cx + fw * 0.22f, cy + fh * 0.05f, fw * 0.06f, fw * 0.06f}, rgba(20, 28, 40, 255));
    for (int i = 0; i < 3; ++i) {
        const float s = fw * (0.05f + 0.025f * static_cast<float>(i));
        addRect(mesh,
                {cx + fw * (0.62f + 0.18f * static_cast<float>(i)),
                 cy + fh * (0.1f + 0.35f * static_cast<float>(i)), s, s},
                rgba(255, 255, 255, 150));
    }
    // The call to action: a wide button in the lower half, with a play arrow.
    const Rect& pn = l.panel;
    const Rect cta{pn.x + pn.width * 0.2f, pn.y + pn.height * 0.22f, pn.width * 0.6f, pn.height * 0.11f};
    addRect(mesh, cta, rgba(255, 120, 80, 255));
    const float ax = cta.x + cta.width * 0.5f, ay = cta.y + cta.height * 0.5f, as = cta.height * 0.28f;
    // The second and third corners coincide at the tip: one of the quad's triangles has no area
    // and the other is the arrow.
    addQuad(mesh, {ax - as * 0.6f, ay - as}, {ax + as, ay}, {ax + as, ay}, {ax - as * 0.6f, ay + as},
            rgba(255, 255, 255, 255));
    // Three lines of copy-like bars above it.
    for (int i = 0; i < 3; ++i) {
        const float w = pn.width * (i == 0 ? 0.64f : 0.5f);
        addRect(mesh,
                {pn.x + (pn.width - w) * 0.5f, pn.y + pn.height * (0.52f - 0.06f * static_cast<float>(i)), w,
                 pn.height * 0.025f},
                rgba(255, 255, 255, i == 0 ? 200 : 110));
    }
    // Countdown: the fill shrinks as the time runs out.
    addRect(mesh, l.barTrack, rgba(255, 255, 255, 60));
    if (l.barFill.width > 0)
        addRect(mesh, l.barFill, rewarded ? rgba(250, 190, 70, 255) : rgba(96, 200, 220, 255));
    // Close button: dimmed while it cannot close yet, a white cross once it can.
    const uint32_t face = p.closable ? rgba(20, 28, 40, 230) : rgba(20, 28, 40, 110);
    const uint32_t cross = p.closable ? rgba(255, 255, 255, 255) : rgba(255, 255, 255, 90);
    addRect(mesh, l.closeButton, face);
    const Rect& b = l.closeButton;
    const float inset = b.width * 0.28f, thick = b.width * 0.12f;
    addBar(mesh, {b.x + inset, b.y + inset}, {b.x + b.width - inset, b.y + b.height - inset}, thick, cross);
    addBar(mesh, {b.x + inset, b.y + b.height - inset}, {b.x + b.width - inset, b.y + inset}, thick, cross);
    // Words: the badge, the seconds left over the countdown bar, the close button's label.
    std::lock_guard lock(g_defaultMutex);
    // The mutex is held to the end of the method because the text calls below read these strings
    // through views, and setLabels must not replace them meanwhile.
    const HouseAdLabels& words = g_labels;
    // Sizes of words scale with the panel: 860 pixels wide gives a unit of 43 and a text size of
    // 38.
    const float unit = l.panel.width / 20.0f;
    const int small = std::max(10, static_cast<int>(unit * 0.9f));
    addText(mesh, words.badge, words.font,
            {pn.x + unit * 0.6f, pn.y + pn.height - unit * 1.9f, unit * 4, unit * 1.4f}, small,
            TextAnchor::MiddleLeft, rgba(20, 28, 40, 220));
    const double left = std::max(0.0, p.duration - p.elapsed);
    if (left > 0) {
        char seconds[16];
        // Rounded up, so 4.2 seconds left reads 5 and the last fraction reads 1; at 0 the number
        // is gone.
        std::snprintf(seconds, sizeof seconds, "%d", static_cast<int>(std::ceil(left)));
        const Rect& bar = l.barTrack;
        addText(mesh, seconds, words.font,
                {bar.x + bar.width - unit * 3, bar.y + bar.height + unit * 0.3f, unit * 3, unit * 1.4f},
                small, TextAnchor::MiddleRight, rgba(255, 255, 255, 230));
    }
    // The label ends 0.2 units left of the button, right-aligned towards it, and is dimmed
    // together with the button.
    addText(mesh, words.close, words.font, {b.x - unit * 6.2f, b.y, unit * 6, b.height}, small,
            TextAnchor::MiddleRight, p.closable ? rgba(20, 28, 40, 230) : rgba(20, 28, 40, 120));
}

} // namespace engine
