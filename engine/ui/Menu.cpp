/*
 * Runs a menu of picture buttons, following one press at a time. touchBegan() holds the topmost
 * usable item under the finger in pressed_, touchMoved() switches its highlight as the finger
 * leaves and returns, and touchEnded() activates it only if the finger is still over it. Items
 * keep their pictures, state and callback; the menu does the hit testing. Its touch listener
 * exists between onEnter() and onExit().
 */
#include "ui/Menu.h"

#include "event/Events.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"

namespace yard {

// ---- MenuItemImage

bool MenuItemImage::init(const std::string& normalFile, const std::string& selectedFile, Callback cb) {
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(cb);
    setNormalImage(normalFile);
    setSelectedImage(selectedFile);
    return true;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normalFile_ = file;
    normal_ = file.empty() ? nullptr : TextureCache::shared().load(file);
    // The normal picture sets the content size; without one the item has size 0.
    setContentSize(normal_ ? normal_->size() : Size());
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selectedFile_ = file;
    // Reuses the texture when both names match, which is why init() sets the normal picture first.
    selectedTex_ = file.empty() ? nullptr : file == normalFile_ ? normal_ : TextureCache::shared().load(file);
}

void MenuItemImage::setEnabled(bool e) {
    enabled_ = e;
    if (!e) selected_ = false;
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    Callback cb = callback_;  // the callback may replace itself
    cb(this);
}

void MenuItemImage::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    const std::shared_ptr<Texture>& tex = selected_ && selectedTex_ ? selectedTex_ : normal_;
    if (!tex) return;
    Size box = getContentSize();
    float w = float(tex->width()), h = float(tex->height());
    // A selected picture of another size is centred on the item.
    Rect local((box.width - w) * 0.5f, (box.height - h) * 0.5f, w, h);
    Color3B c = getColor();
    r.drawTexture(*tex, Rect(0, 0, w, h), local, toTarget, Color4B(c.r, c.g, c.b, opacity), BlendFunc::normal());
}

// ---- Menu

bool Menu::init(const std::vector<MenuItemImage*>& items) {
    Layer::init();
    Size design = Director::shared().getDesignSize();
    setPosition(design.width * 0.5f, design.height * 0.5f);
    setCascadeOpacityEnabled(true);
    for (MenuItemImage* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // Entering again with a listener in place must not add a second one.
    if (listener_) return;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { touchCancelled(t); };
    Director::shared().events().addListener(listener_, this);
}

void Menu::onExit() {
    if (listener_) {
        // The director may already be gone at shutdown, and asking for the instance this way
        // allows for that.
        if (Director* d = Director::instanceOrNull()) d->events().removeListener(listener_);
        listener_ = nullptr;
    }
    // Leaving during a press ends it without activating the item.
    dropPress();
    Layer::onExit();
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    // Sorting first makes the reverse walk match the drawing order.
    sortChildren();
    const auto& kids = getChildren();
    // Drawn last is on top: asked first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

// Checked afresh on each event, since the item may have been removed, hidden or disabled since the
// press began.
bool Menu::stillOver(MenuItemImage* item, Touch* t) const {
    return enabled_ && item->getParent() == this && item->isVisible() && item->isEnabled() &&
           item->getBoundingBox().containsPoint(convertToNodeSpace(t->getLocation()));
}

bool Menu::touchBegan(Touch* t) {
    // A second finger is refused while an item is held.
    if (!enabled_ || pressed_) return false;
    // A hidden ancestor hides the menu too, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItemImage* item = itemAt(t->getLocation());
    if (!item) return false;
    pressed_ = Ref<MenuItemImage>(item);
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* t) {
    if (!pressed_) return;
    if (stillOver(pressed_.get(), t)) pressed_->selected();
    else pressed_->unselected();
}

void Menu::touchEnded(Touch* t) {
    if (!pressed_) return;
    // The local reference is needed because dropPress() empties pressed_. The press is cleared
    // before the callback runs, and nothing here uses the menu after it, so the callback may
    // change the scene.
    Ref<MenuItemImage> item = pressed_;
    bool over = stillOver(item.get(), t);
    dropPress();
    if (over) item->activate();
}

void Menu::touchCancelled(Touch*) { dropPress(); }

void Menu::dropPress() {
    if (pressed_) pressed_->unselected();
    pressed_.reset();
}

}  // namespace yard
