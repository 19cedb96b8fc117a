// Image buttons and the menu that holds them. An item has a normal and a selected
// picture, a tag and a tap callback. The menu is a layer placed at the window
// centre (position = design size ÷ 2, anchor ignored), so item positions are
// offsets from the centre; its opacity carries to its items.
// Touches: in onEnter the menu registers a swallowing one-by-one touch listener on
// itself, so its place in the scene graph sets its priority; onExit removes it. A
// touch is claimed only when it begins on an enabled, visible item of an enabled
// menu whose ancestors are all visible (the item drawn last wins where items
// overlap). The item shows its selected picture while the finger is over it and
// is called back when the touch ends over it; leaving the item and coming back
// selects it again; ending elsewhere, a cancelled touch, or the item being
// disabled or hidden meanwhile calls nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/Layer.h"

namespace yard {

class Texture;
class TouchListener;
struct Touch;

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage* item)>;
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Callback cb) {
        return makeObject<MenuItemImage>(normalFile, selectedFile, std::move(cb));
    }
    bool init() override { return init("", "", nullptr); }
    bool init(const std::string& normalFile, const std::string& selectedFile, Callback cb);

    // Changes a picture by file name; the size follows the normal picture.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    const std::string& normalImage() const { return normalFile_; }
    const std::string& selectedImage() const { return selectedFile_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // A disabled item ignores touches and drops a selection in progress.
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void selected() { selected_ = true; }
    void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    // Calls the callback (what a completed tap does).
    void activate();

    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "MenuItem"; }
    std::string fileName() const override { return normalFile_; }

private:
    std::shared_ptr<Texture> normal_, selectedTex_;
    std::string normalFile_, selectedFile_;
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

class Menu : public Layer {
public:
    static Menu* create(std::vector<MenuItemImage*> items) { return makeObject<Menu>(std::move(items)); }
    template <class... I>
    static Menu* create(I*... items) {
        return create(std::vector<MenuItemImage*>{items...});
    }
    bool init() override { return init(std::vector<MenuItemImage*>{}); }
    bool init(const std::vector<MenuItemImage*>& items);

    // A disabled menu claims no touches.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // The item being pressed, if any.
    MenuItemImage* pressedItem() const { return pressed_.get(); }

    void onEnter() override;
    void onExit() override;
    const char* kind() const override { return "Menu"; }

private:
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);
    void touchCancelled(Touch* t);
    bool stillOver(MenuItemImage* item, Touch* t) const;
    void dropPress();

    bool enabled_ = true;
    TouchListener* listener_ = nullptr;  // kept by the dispatcher while registered
    Ref<MenuItemImage> pressed_;
};

}  // namespace yard
