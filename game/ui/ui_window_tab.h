#pragma once

#include "core/ui/ui_layout_group.h"
#include "core/ui/ui_widgets.h"
#include "game/data/economy/economy_enums.h"

namespace tidalo {

// The game's list and list item (no additions).
class UIGameLayoutGroup : public varnik::UILayoutGroup {};
class UIGameLayoutGroupItem : public varnik::UILayoutGroupItem {};

class ILayoutGroupItemSelector {
public:
    virtual ~ILayoutGroupItemSelector() = default;
    virtual void select(varnik::UILayoutGroupItem* item) = 0;
    virtual void selectFirst() = 0;
    virtual void selectLast() = 0;
    virtual void reselect() = 0;
};

// A tab whose selection shows a page: the name brightens and the page rises into place.
class UIWindowTabItem : public varnik::UITabItem {
public:
    engine::Ref<engine::Text> m_textTabName;
    engine::Ref<engine::GameObject> m_objTabWindow;

    void initialize(varnik::UITab* tab) override;
    void select() override;
    void unselect() override;
    virtual void refreshMarker() {}

protected:
    engine::Vec2 m_defaultTabWindowPos;
};

class UIShopTabItem : public UIWindowTabItem {
public:
    eShopType m_shopType = eShopType::Coin;
};

class UIWindowTab : public varnik::UITab {
public:
    void initialize() override;
};

// Keeps two rectangles beside a text, `m_spacing` from its drawn width.
class UITextSideAttacher : public engine::Behaviour {
public:
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::RectTransform> m_left, m_right;
    float m_spacing = 8;
    void onEnable() override { m_prevPreferrdWidth = -1; }
    void lateUpdate() override;

private:
    float m_prevPreferrdWidth = -1;
};

} // namespace tidalo
