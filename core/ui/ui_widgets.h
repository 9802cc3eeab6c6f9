#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/motion/mover.h"
#include "core/motion/object_shaker.h"
#include "core/ui/ui_window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace varnik {

class UITab;

// One tab of a tab strip: a background, an icon and a name; touching it selects its tab.
class UITabItem : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    struct ItemInfo {
        std::string bg;
        engine::Color bgColor = engine::Color::white();
        engine::Color itemColor = engine::Color::white();
        engine::Color textColor = engine::Color::white();
    };
    int m_id = 0;
    engine::Ref<engine::Image> m_bg;
    engine::Ref<engine::Image> m_item;
    engine::Ref<engine::Text> m_text;

    virtual void initialize(UITab* tab) { m_tab = tab; }
    virtual void select() {}
    virtual void unselect() {}
    virtual void setInfo(const ItemInfo& info);
    virtual void refresh() {}
    virtual void onClick();
    void onPointerClick(engine::PointerEventData&) override { onClick(); }
    void setText(std::string_view text) {
        if (engine::Text* t = m_text.get()) t->text.assign(text);
    }
    UITab* tab() const { return m_tab; }
    int id() const { return m_id; }

protected:
    UITab* m_tab = nullptr;
};

// A tab strip: tab items among its descendants, one selected at a time.
class UITab : public UIPanel {
public:
    void initialize() override;
    void initTabItems();
    const std::map<int, engine::Ref<UITabItem>>& getItemEnumerator() const { return m_tabItems; }
    void setTab(int id);
    void resetTab();
    void refresh() override;
    template <class I> I* getTabItem(int id) const {
        auto it = m_tabItems.find(id);
        return it == m_tabItems.end() ? nullptr : dynamic_cast<I*>(it->second.get());
    }
    bool existTabItem(int id) const { return m_tabItems.count(id) != 0; }
    int selectTabItemId() const { return m_selectTabItemId; }

protected:
    void Dispose(bool disposing) override;
    std::map<int, engine::Ref<UITabItem>> m_tabItems;
    int m_selectTabItemId = -1;
};

// Two looks, on and off; a click flips it.
class UIToggle : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    struct Status {
        engine::Ref<engine::Image> m_image;
        engine::Color m_imageColor = engine::Color::white();
        engine::Ref<engine::Text> m_text;
        engine::Color m_textColor = engine::Color::white();
    };
    bool m_isOn = false;
    Status m_on, m_off;
    engine::UISignal<bool> m_onClick1;
    engine::UISignal<> m_onClick2;

    void setToggle(bool on);
    void onPointerClick(engine::PointerEventData& e) override;
    bool isOn() const { return m_isOn; }
};

class UIRadioButtonGroup;

struct UIRadioButtonSetting {
    std::string sprite;
    engine::Color spriteColor = engine::Color::white();
    engine::Color textColor = engine::Color::white();
};

class UIRadioButton : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    enum class eStatus { On = 0, Off = 1 };
    int m_id = 0;
    UIRadioButtonGroup* m_parent = nullptr;
    engine::Ref<engine::Image> m_image;
    engine::Ref<engine::Text> m_text;

    void setStatus(eStatus status, const UIRadioButtonSetting& setting);
    eStatus status() const { return m_status; }
    void onPointerClick(engine::PointerEventData& e) override;

private:
    eStatus m_status = eStatus::Off;
};

// Radio buttons among its descendants: selecting one switches the others off.
class UIRadioButtonGroup : public engine::Behaviour {
public:
    UIRadioButtonSetting m_on, m_off;
    engine::UISignal<int> onSelect;

    void initialize();
    void select(int id);
    // The buttons found by `initialize`, in hierarchy order.
    const std::vector<engine::Ref<UIRadioButton>>& buttons() const { return m_buttons; }

private:
    std::vector<engine::Ref<UIRadioButton>> m_buttons;
};

// A filled image moved towards a value, at once or at a speed.
class UIGauge : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_image;
    void setFillAmount(float value, bool isAni = false, float aniV = 1);
    bool isAnimating() const { return m_coFill.isRunning(); }

private:
    engine::Routine coFill(float value, float aniV);
    engine::RoutineHandle m_coFill;
};

// Shows the time left until a moment as "mm:ss", then its empty text, and calls back.
class UITimer : public engine::Behaviour {
public:
    engine::Ref<engine::Text> m_time;
    std::string m_emptyTime;
    std::function<void()> m_timerCallback;
    // `destTicks`: 100-ns ticks since the Unix epoch (system clock); 0 = no date. No date, or one
    // already past, calls back at once; on a hidden object the count starts when it is shown.
    void initialize(int64_t destTicks, std::function<void()> callback);
    void onEnable() override;

private:
    engine::Routine coTimer(int64_t destTicks);
    engine::RoutineHandle m_coTimer;
    int64_t m_destTicks = 0; // the date counted to, until its callback has run
};

class UIPageNavigation : public engine::Behaviour {
public:
    engine::Color onColor = engine::Color::white();
    engine::Color offColor = engine::Color::white();
    engine::Ref<engine::RectTransform> pointParent;
    engine::Ref<engine::Image> instancePoint;
    std::vector<engine::Ref<engine::Image>> points;
};

class UIPageButton : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> icon;
    void setEnabled(bool on) {
        if (engine::Button* b = button.get()) b->interactable = on;
    }
};

// Pages with a dot per page and previous/next buttons.
template <class B> class UIPage : public engine::Behaviour {
public:
    engine::Ref<UIPageNavigation> m_navigation;
    engine::Ref<engine::Text> m_name;
    engine::Ref<B> m_prev, m_next;
    std::vector<int> m_pageIds;
    int m_curPageIndex = 0;

    void initialize(const std::vector<int>& pageIds) {
        m_pageIds = pageIds;
        UIPageNavigation* nav = m_navigation.get();
        if (!nav) return;
        for (auto& p : nav->points)
            if (p) engine::GameObject::destroy(&p->gameObject());
        nav->points.clear();
        engine::RectTransform* parent = nav->pointParent.get();
        const float width = parent ? parent->rect().width : 0;
        const int count = static_cast<int>(pageIds.size());
        for (int k = 0; k < count; ++k) {
            engine::GameObject& point = engine::GameObject::create("Point", parent, true);
            auto& img = point.addComponent<engine::Image>();
            if (engine::Image* proto = nav->instancePoint.get()) {
                img.sprite = proto->sprite;
                point.rectTransform()->setSizeDelta(proto->gameObject().rectTransform()->sizeDelta);
            }
            point.rectTransform()->setAnchoredPosition(
                {static_cast<float>(k + 1) * width / static_cast<float>(count + 1) - width / 2, 0});
            nav->points.emplace_back(&img);
        }
    }
    bool setPage(int i) {
        const int count = static_cast<int>(m_pageIds.size());
        if (i < 0 || i >= count) return false;
        m_curPageIndex = i;
        if (UIPageNavigation* nav = m_navigation.get())
            for (int k = 0; k < static_cast<int>(nav->points.size()); ++k)
                if (engine::Image* p = nav->points[static_cast<size_t>(k)].get())
                    p->color = k == i ? nav->onColor : nav->offColor;
        if (B* prev = m_prev.get()) prev->setEnabled(i > 0);
        if (B* next = m_next.get()) next->setEnabled(i < count - 1);
        return true;
    }
    void onPrev() { setPage(m_curPageIndex - 1); }
    void onNext() { setPage(m_curPageIndex + 1); }
};

// Greys its images and texts out while its button cannot be pressed.
class UIInteractableButton : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> m_images;
    std::vector<engine::Ref<engine::Text>> m_texts;
    engine::Color m_notInteractableColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Button> m_button;

    // Records the colours to restore (done when it starts; call again after changing them).
    void recordColors();
    // A button greyed before its first frame keeps the colours it had before that.
    void start() override {
        if (!m_recorded) recordColors();
    }
    void setInteractable(bool on);

private:
    std::vector<engine::Color> m_oriImageColors, m_oriTextColors;
    bool m_recorded = false;
};

// Moves a target between two transforms along a curve, in game time.
class UIMoveTransform : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_target, m_from, m_to;
    Mover::Curve m_moveCurve;
    float m_moveTime = 1;
    std::function<void()> m_endCallback;
    bool m_isLoop = false;

    void play();
    void reverse();
    void toggle();
    void update() override;
    bool isMoving() const { return m_isMoving; }

private:
    void begin(bool reverse);
    bool m_isMoving = false;
    bool m_isReverse = false;
    Mover m_mover;
};

// Pulses a graphic's alpha back and forth for as long as it is enabled.
class UIPingPongAlpha : public engine::Behaviour {
public:
    float m_pingPongTime = 1;
    engine::Ref<engine::Graphic> m_graphic;
    void onEnable() override;
    void onDisable() override;

private:
    engine::RoutineHandle m_co;
};

class UIShaker : public engine::Behaviour {
public:
    ObjectShaker::Data m_data;
    void run();
    void stop();
    bool isRunning() const { return m_shaker.isRunning(); }

private:
    ObjectShaker m_shaker;
};

// Morphs its object's position, scale and rotation to a target transform over a time.
class UITransformObject : public engine::Behaviour {
public:
    void run(const engine::Transform& target, float time, std::function<void()> done = nullptr);

private:
    engine::Routine coTransform(engine::Ref<engine::Transform> target, float time,
                                std::function<void()> done);
    engine::RoutineHandle m_coTransform;
};

// A burst of icons that fly from a start point to a target and call back as each arrives.
class ItemGainEvent : public engine::Behaviour {
public:
    std::string sprite;
    engine::Vec2 iconSize{64, 64};
    void run(engine::Vec2 from, engine::Vec2 to, int count, float time,
             std::function<void(int)> arrived = nullptr);
    int flying() const { return m_flying; }

private:
    int m_flying = 0;
};

} // namespace varnik
