/*
 * Rolls on-screen numbers from an old value to a new one. A change in the item record reaches the
 * manager, which passes it to the group of listeners of one class; each listener starts a tween
 * that feeds values to its own setCount. Listeners join their group in awake and leave it in
 * onDestroy, and the manager holds them through references that are tested before use.
 */
#include "game/ui/text_counter.h"

#include <algorithm>
#include <cmath>

#include "core/text_format.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"

namespace tidalo {

namespace {
std::string groupOf(const TextCounterListener& l) {
    // Gives the object's actual class, not the base, so a derived listener has its own group and
    // run or stop for the base class does not reach it.
    return typeid(l).name();
}
std::string thousands(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[static_cast<size_t>(i)]);
        // A comma follows a digit when the count of digits after it is a multiple of 3, except
        // after the last. In 1234567 that is after the 1 (6 left) and the 4 (3 left), giving
        // 1,234,567.
        if ((n - i - 1) % 3 == 0 && i != n - 1) out.push_back(',');
    }
    return v < 0 ? "-" + out : out;
}
} // namespace

void TextCounterManager::awake() {
    MonoSingleton::awake();
    // The item record tells every change of a count; the item counters roll to it.
    UserItemDB::setCountListener([](int32_t itemId, int32_t oldCount, int32_t newCount) {
        // The callback captures nothing and finds the manager on each change, so it does nothing
        // when there is none.
        if (TextCounterManager::isInstantiated())
            TextCounterManager::instance()->run<ItemTextCounterListener>(oldCount, newCount, {itemId});
    });
}

void TextCounterManager::onDestroy() {
    UserItemDB::setCountListener(nullptr);
    MonoSingleton::onDestroy();
}

void TextCounterManager::addListener(TextCounterListener& listener) {
    auto& group = m_listenerGroups[groupOf(listener)];
    // Adding the same listener twice would run its count twice.
    for (auto& r : group)
        if (r.get() == &listener) return;
    group.emplace_back(&listener);
}

void TextCounterManager::removeListener(TextCounterListener& listener) {
    auto it = m_listenerGroups.find(groupOf(listener));
    if (it == m_listenerGroups.end()) return;
    auto& g = it->second;
    // Sweeps out references whose listener is gone along with the one asked for.
    g.erase(std::remove_if(g.begin(), g.end(), [&](auto& r) { return !r || r.get() == &listener; }), g.end());
}

void TextCounterManager::Dispose() {
    for (auto& [name, group] : m_listenerGroups)
        for (auto& r : group)
            if (TextCounterListener* l = r.get()) l->stop();
    m_listenerGroups.clear();
}

size_t TextCounterManager::listenerCount() const {
    size_t n = 0;
    for (auto& [name, group] : m_listenerGroups)
        for (auto& r : group)
            if (r) ++n;
    return n;
}

void TextCounterManager::runListener(TextCounterListener& l, double start, double end,
                                     const varnik::Args& args) {
    l.run(start, end, args);
}

void TextCounterManager::stopListener(TextCounterListener& l) {
    l.stop();
}

void TextCounterListener::awake() {
    if (!m_text) m_text = gameObject().getComponent<engine::Text>();
    if (TextCounterManager* m = TextCounterManager::instance()) m->addListener(*this);
}

void TextCounterListener::onDestroy() {
    stop();
    if (TextCounterManager::isInstantiated()) TextCounterManager::instance()->removeListener(*this);
}

float TextCounterListener::durationFor(double start, double end) const {
    // The time grows with the difference up to 300 and is capped there: with m_duration at 0.3, a
    // change of 150 takes 0.15 seconds and one of 5000 takes 0.3.
    return m_duration * static_cast<float>(std::min(std::fabs(start - end) / 300.0, 1.0));
}

void TextCounterListener::run(double start, double end, const varnik::Args& args) {
    // Ends a roll still under way, so two tweens don't write to the same text.
    stop();
    engine::Ref<TextCounterListener> self(this);
    const float duration = durationFor(start, end);
    // Equal start and end give a duration of 0; the value is then shown at once without a tween.
    if (duration <= 0) {
        setCount(end, args);
        return;
    }
    // The tween holds a reference and a copy of the arguments, so a listener destroyed mid-roll is
    // skipped. Values go through the virtual setCount, which lets a derived class choose the
    // format.
    tweener = engine::TweenManager::current()
                  .value(static_cast<float>(start), static_cast<float>(end), duration,
                         [self, args](float v) {
                             if (TextCounterListener* l = self.get()) l->setCount(v, args);
                         })
                  .setUpdate(true)
                  .setTarget(static_cast<const engine::Anchored*>(this));
}

void TextCounterListener::stop() {
    tweener.kill();
    tweener = {};
}

void TextCounterListener::setCount(double value, const varnik::Args&) {
    // The cast drops the fraction, so 12.9 on the way up shows as 12.
    if (engine::Text* t = m_text.get()) t->text = std::to_string(static_cast<long long>(value));
}

void ItemTextCounterListener::onEnable() {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    // The item's own count: no arguments to make (the list would be an allocation each time).
    static const varnik::Args kNoArgs;
    // Shows the stored count without rolling, so the number is right before any change is
    // reported.
    if (items) setCount(items->getCount(m_itemId), kNoArgs);
}

void ItemTextCounterListener::run(double start, double end, const varnik::Args& args) {
    if (args.empty()) return;
    // The pointer form of any_cast gives null on another type, so the id must be passed as exactly
    // int32_t, as the manager's callback does. Each item counter hears every item's change and
    // drops those with another id.
    const auto* id = std::any_cast<int32_t>(&args[0]);
    if (!id || *id != m_itemId) return;
    TextCounterListener::run(start, end, args);
}

void ItemTextCounterListener::setCount(double value, const varnik::Args&) {
    if (engine::Text* t = m_text.get()) t->text = thousands(static_cast<long long>(value));
}

} // namespace tidalo
